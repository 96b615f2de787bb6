// What the assembled application sends vg-cloud's crash sink about a recording the pogo
// analysis cannot analyse: a jump recording looked at from the "Pogo jumps" tab has no pogo
// bodyweight, which the pages say; it is no crash, and no report leaves the application.
#include <QJsonArray>
#include <QJsonDocument>
#include <QStackedWidget>
#include <QTest>

#include "app/app_root.h"
#include "app/live_analysis_lookup.h"
#include "app/main_window.h"
#include "app_cloud_fixture.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "live_views/analyse_now_btn.h"
#include "live_views/pogo_jump_results_page.h"
#include "live_views/results_navigation.h"
#include "shell/analysis_type_header.h"
#include "shell/app_bar_page.h"
#include "shell/recording_page.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

class HandledAnalysisReportTest : public test::AppCloudTest {
  protected:
    // The application reports to vg-cloud's crash sink.
    AppOptions reportingOptions() {
        AppOptions options = cloudOptions();
        options.settings.crashDsn = cloud_.crashDsn();
        return options;
    }

    QString crashEvents() const {
        return QString::fromUtf8(QJsonDocument(cloud_.crashEvents()).toJson());
    }
};

TEST_F(HandledAnalysisReportTest, AJumpRecordingOnThePogoTabSaysWhyAndReportsNoCrash) {
    startApp(reportingOptions());
    ASSERT_NO_FATAL_FAILURE(playExample("3 CMJ's", AnalysisType::jump));
    LivePogoJumpAnalysisProvider& pogo = app_->root()->livePogoAnalysis();
    // A jump recording made on a plate has no pogo bodyweight (the device link clears it at the
    // start and measures it only for a pogo recording); the example's playback gave it one.
    LiveAnalysisLookup(app_->registry()).setPogoBodyweightN(std::nullopt);
    ASSERT_FALSE(pogo.bodyweightN());

    AnalysisTypeHeader* tabs = app_->root()->recordingPage()->tabs();
    QTest::mouseClick(tabs->button(AnalysisType::pogo), Qt::LeftButton);
    passTime(2s);
    ASSERT_EQ(app_->registry().get<ChoiceProvider>().pickedAnalysisType(), AnalysisType::pogo);

    // View results of the pogo page: the recording has no pogo bodyweight, and the page says so.
    AnalyseNowBtn* viewResults = shownViewResults();
    ASSERT_NE(viewResults, nullptr);
    QTest::mouseClick(viewResults, Qt::LeftButton);
    QStackedWidget* pages = app_->window().pageStack();
    ASSERT_TRUE(runClockUntil([&] { return pages->count() == 2; }, 1s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pogo.analysing(); }, 60000));
    EXPECT_EQ(pogo.errorMessage(), LivePogoJumpAnalysisProvider::noBodyweightText);
    auto* page = AppBarPage::pageIn<PogoJumpResultsPage>(pages->currentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->messageText(),
              "Error during analysis:\n\"Bodyweight not set. Please set bodyweight before "
              "starting pogo analysis.\"\nPlease try again");
    EXPECT_FALSE(page->saveButton()->isEnabled());
    saveScreenshot(app_->window().grab(), QStringLiteral("pogo_results_jump_recording"));

    // Long enough for any report to have reached the sink.
    passTime(5s);
    EXPECT_EQ(cloud_.crashEvents().size(), 0) << crashEvents().toStdString();
    endLinks();
}

}  // namespace
}  // namespace vg
