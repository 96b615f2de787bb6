// A pogo recording saved by the workbook and cloud tabs: the live provider's own record goes
// into the recording, the workbook holds the pogo sheet, and no record means nothing to save.
#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include "export/xlsx_reader.h"
#include "live/choice_provider.h"
#include "saving/cloud_saving_tab.h"
#include "saving/excel_saving_tab.h"
#include "saving/saving_rig.h"
#include "support/account_rig.h"
#include "support/pogo_fixtures.h"
#include "support/recording_crash_reports.h"

namespace vg {
namespace {

class PogoSavingTest : public testing::Test {
  protected:
    PogoSavingTest() {
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        rig.results.pogo = test::pogoResults(6);
        rig.results.pogoJumps = 6;
        rig.choices->setPickedAnalysisType(AnalysisType::pogo);
        choices.setPickedAnalysisType(AnalysisType::pogo);
    }

    SavingServices cloudServices() {
        SavingServices s = rig.services(choices);
        s.organisation = &account.organisation();
        s.cloudSaver = &saver;
        s.crashReports = &crashReports;
        return s;
    }

    test::SavingRig rig;
    test::AccountRig account{rig.clock, QString::fromUtf8(VG_DEMO_SEED)};
    ChoiceProvider choices{account.organisation(), &account.auth(), rig.clock};
    test::FakeCloudSaver saver;
    test::RecordingCrashReports crashReports;
};

TEST_F(PogoSavingTest, TheWorkbookHoldsThePogoSheetOfTheProvidersRecord) {
    ExcelSavingTab tab(rig.services());
    const QString path = rig.folder.filePath("pogo.xlsx");
    rig.host.respondToSaveFile(path);
    test::TaskResult<void> run(tab.saveBtnClicked());
    ASSERT_TRUE(run.isDone());
    EXPECT_TRUE(rig.host.errorDialogs().empty()) << rig.host.errorDialogs().join("|").toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto sheets = XlsxReader::read(file.readAll());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, "Pogo jump results");
    EXPECT_FALSE(sheets[0].cells.empty());

    // Without a pogo record there is nothing to write.
    rig.results.pogo.reset();
    rig.results.pogoJumps = 0;
    ExcelSavingTab empty(rig.services());
    rig.host.respondToSaveFile(rig.folder.filePath("none.xlsx"));
    test::TaskResult<void> none(empty.saveBtnClicked());
    ASSERT_TRUE(none.isDone());
    EXPECT_FALSE(QFile::exists(rig.folder.filePath("none.xlsx")));
}

// The cloud gets a copy of the record with the recording's comment; the live record takes the
// comment once the save has succeeded, and a failed save leaves it as it was.
TEST_F(PogoSavingTest, TheRecordTakesTheRecordingsCommentOnlyOnceSaved) {
    account.signIn(QStringLiteral("coach@northvalley.example"), QStringLiteral("coach-demo"));
    account.waitForOrganisation();
    test::SavingRig::settle();
    const auto before = rig.results.pogo->comment;
    CloudSavingTab tab(cloudServices());
    tab.commentField()->setPlainText("hops on the hard floor");
    saver.failure = "Network error. Please check your internet connection.";
    test::TaskResult<void> failed(tab.saveBtnClicked());
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return failed.isDone(); }));
    EXPECT_EQ(rig.results.pogo->comment, before);

    saver.failure.reset();
    test::TaskResult<void> run(tab.saveBtnClicked());
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return run.isDone(); }));
    ASSERT_EQ(rig.host.errorDialogs().size(), 1) << rig.host.errorDialogs().join("|").toStdString();
    ASSERT_EQ(saver.saved.size(), 1u);
    ASSERT_TRUE(saver.saved[0].pogoJumpAnalysis);
    EXPECT_NE(saver.saved[0].pogoJumpAnalysis, rig.results.pogo);
    EXPECT_EQ(saver.saved[0].pogoJumpAnalysis->comment, "hops on the hard floor");
    EXPECT_EQ(saver.saved[0].pogoJumpAnalysis->jumps.size(), rig.results.pogo->jumps.size());
    EXPECT_FALSE(saver.saved[0].jumpAnalysis);
    EXPECT_EQ(rig.results.pogo->comment, "hops on the hard floor");
}

// "View results" again while the upload runs replaces the provider's record: the comment goes
// to the record the provider holds when the save ends, not to the one it replaced.
TEST_F(PogoSavingTest, TheCommentGoesToTheRecordThatReplacedTheSavedOne) {
    account.signIn(QStringLiteral("coach@northvalley.example"), QStringLiteral("coach-demo"));
    account.waitForOrganisation();
    test::SavingRig::settle();
    test::SuspendingCloudSaver upload;
    SavingServices services = cloudServices();
    services.cloudSaver = &upload;
    CloudSavingTab tab(services);
    tab.commentField()->setPlainText("hops on the hard floor");
    test::TaskResult<void> run(tab.saveBtnClicked());
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return upload.isSaving(); }));
    rig.results.pogo = test::pogoResults(6);
    upload.release();
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return run.isDone(); }));
    EXPECT_EQ(rig.results.pogo->comment, "hops on the hard floor");
}

}  // namespace
}  // namespace vg
