// The jump comparison as the jump results page opens it in the assembled application: through
// the window's dialog host, its missing curves fetched from vg-cloud's storage.
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <algorithm>

#include "account/organisation_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "live/live_jump_analysis_provider.h"
#include "results/jump_analysis_result_view.h"
#include "results/jump_comparison_dialog.h"
#include "results/jump_comparison_graphs.h"
#include "results/jump_results_page.h"
#include "results/jump_type_override.h"
#include "three_jumps_fixture.h"
#include "widgets/dialog_barrier.h"
#include "widgets/tags_for_all.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

using JumpComparisonWiringTest = test::ThreeJumpsTest;

TEST_F(JumpComparisonWiringTest,
       TheResultsPageOpensItInTheDialogHostAndAFailedDownloadShowsNoCurve) {
    startApp(cloudOptions());
    signIn(QStringLiteral("coach@northvalley.example"), QStringLiteral("coach-demo"));
    ASSERT_NO_FATAL_FAILURE(recordThreeJumps());

    ASSERT_NO_FATAL_FAILURE(viewResultsOfThreeJumps());

    // The first jump's curve lies in cloud storage only, and the storage fails.
    const QString organisation =
        app_->registry().get<OrganisationProvider>().activeOrganisationId();
    const std::shared_ptr<SingleJumpResult> stored = live().jumpResults()[0];
    stored->setRawData(nullptr);
    stored->pathToRawCsv =
        ("organisations/" + organisation + "/athletes/a1/single_jumps_raw_data/first.csv")
            .toStdString();
    cloud_.addFault(QJsonObject{{"path", "single_jumps_raw_data"}, {"status", 500}});

    QTest::mouseClick(resultsPage()->header()->compareButton(), Qt::LeftButton);
    ASSERT_TRUE(runClockUntil([&] { return live().comparisonMode(); }));
    for (std::size_t card : {0u, 2u}) {
        // The strip is built again as the choice changes.
        ASSERT_TRUE(
            runClockUntil([&] { return strip() != nullptr && strip()->cards().size() == 3; }));
        QTest::mouseClick(strip()->cards()[card], Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // In the window's dialog host, over a barrier.
    JumpComparisonDialog* dialog = nullptr;
    ASSERT_TRUE(runClockUntil([&] {
        dialog = app_->window().findChild<JumpComparisonDialog*>();
        return dialog != nullptr && dialog->isVisible();
    }));
    EXPECT_EQ(app_->dialogHost().openDialogs(), QStringList{"jump_comparison"});
    EXPECT_EQ(app_->dialogHost().topDialog(), dialog);
    EXPECT_EQ(dialog->jump1(), stored);
    // The download went to vg-cloud and failed: the loading ends with the overlays' no-data
    // text, not with a curve.
    ASSERT_TRUE(test::waitUntil([&] { return !dialog->isLoadingRawData(); }));
    QCoreApplication::processEvents();
    const QJsonArray requests = cloud_.requestLog();
    EXPECT_TRUE(std::ranges::any_of(requests, [](const QJsonValue& request) {
        return request.toObject()["path"].toString().contains("single_jumps_raw_data");
    }));
    EXPECT_FALSE(stored->rawData());
    EXPECT_FALSE(dialog->rawDataError());
    ASSERT_NE(dialog->graphs(), nullptr);
    auto* noData = dialog->graphs()->findChild<QLabel*>("overlay_no_data");
    ASSERT_NE(noData, nullptr);
    EXPECT_EQ(noData->text(), "No data available");
    dialog->findChild<QScrollArea*>()->ensureWidgetVisible(noData);
    QCoreApplication::processEvents();
    saveScreenshot(app_->window().grab(), "app_jump_comparison_failed_download");

    // A click outside closes it, and the page leaves its comparison mode.
    auto* barrier = qobject_cast<DialogBarrier*>(dialog->parentWidget());
    ASSERT_NE(barrier, nullptr);
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(runClockUntil([&] { return !live().comparisonMode(); }));
    EXPECT_TRUE(app_->dialogHost().openDialogs().isEmpty());
    endLinks();
}

// The override banner of the results page, pressed in the assembled application: the live
// provider analyses the whole recording again on its worker, and what the user changed by
// hand on the jumps (discarded, tags, leg stance) stays on the new records.
TEST_F(JumpComparisonWiringTest, OverridingThroughTheBannerKeepsTheHandEdits) {
    startApp(cloudOptions());
    signIn(QStringLiteral("coach@northvalley.example"), QStringLiteral("coach-demo"));
    ASSERT_NO_FATAL_FAILURE(recordThreeJumps());
    ASSERT_NO_FATAL_FAILURE(viewResultsOfThreeJumps());

    // By hand: the first jump discarded, the third tagged and read as a left-leg jump whose
    // dip lies just above the squat-jump threshold, and chosen.
    live().jumpResults()[0]->isArchived = true;
    const std::shared_ptr<SingleJumpResult> third = live().jumpResults()[2];
    third->tags = {"tag-sprint"};
    third->plotAnnotations.setStanceValueString("left_leg");
    third->plotAnnotations.countermovementDepthPercent.rawValue = 8.0;
    third->plotAnnotations.sjThresholdUsed.rawValue = 5.0;
    live().notifyRecordsChanged();
    ASSERT_TRUE(runClockUntil([&] { return strip() != nullptr && strip()->cards().size() == 3; }));
    QTest::mouseClick(strip()->cards()[2], Qt::LeftButton);
    ASSERT_TRUE(runClockUntil([&] { return resultsPage()->overrideBanner() != nullptr; }));
    EXPECT_EQ(resultsPage()->overrideBanner()->titleText(), "Near SJ Threshold");

    QTest::mouseClick(resultsPage()->overrideBanner()->button(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::sendPostedEvents();
        return !live().isAnalysingFullDataset() && live().jumpResults().size() == 3 &&
               live().jumpResults()[2] != third;
    })) << live().jumpResults().size()
        << " jumps";
    const auto& fresh = live().jumpResults();
    EXPECT_TRUE(fresh[0]->isArchived);
    EXPECT_FALSE(fresh[1]->isArchived);
    EXPECT_TRUE(fresh[2]->plotAnnotations.jumpTypeWasOverridden);
    EXPECT_EQ(fresh[2]->plotAnnotations.jumpType(), JumpType::sj);
    EXPECT_EQ(fresh[2]->tags, std::vector<std::string>{"tag-sprint"});
    EXPECT_EQ(fresh[2]->stance(), Stance::LEFT);
    EXPECT_FALSE(fresh[0]->plotAnnotations.jumpTypeWasOverridden);
    // Only the kept jumps are offered for saving.
    EXPECT_EQ(live().jumpsToSave().size(), 2u);
    // The overridden jump, chosen again, carries the blue banner.
    ASSERT_TRUE(runClockUntil([&] { return strip() != nullptr && strip()->cards().size() == 3; }));
    QTest::mouseClick(strip()->cards()[2], Qt::LeftButton);
    ASSERT_TRUE(runClockUntil([&] {
        return resultsPage()->overrideBanner() != nullptr &&
               resultsPage()->overrideBanner()->titleText() == "CMJ Overridden";
    }));
    saveScreenshot(app_->window().grab(), "app_jump_results_overridden_through_banner");
    endLinks();
}

// View results pressed again after Back analyses the whole recording once more and replaces
// every record: what the coach changed by hand on the jumps (discarded, tags, comment) stays on
// the jumps found again, and the discarded jump is not saved.
TEST_F(JumpComparisonWiringTest, ViewingTheResultsAgainKeepsTheHandEdits) {
    startApp(cloudOptions());
    signIn(QStringLiteral("coach@northvalley.example"), QStringLiteral("coach-demo"));
    ASSERT_NO_FATAL_FAILURE(recordThreeJumps());
    ASSERT_NO_FATAL_FAILURE(viewResultsOfThreeJumps());

    const std::shared_ptr<SingleJumpResult> first = live().jumpResults()[0];
    first->tags = {"tag-sprint"};
    first->comment = "good depth";
    live().jumpResults()[1]->isArchived = true;
    live().notifyRecordsChanged();
    QTest::mouseClick(resultsPage()->header()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(runClockUntil([&] { return resultsPage() == nullptr; }));

    ASSERT_NO_FATAL_FAILURE(viewResultsOfThreeJumps());
    const auto& fresh = live().jumpResults();
    ASSERT_EQ(fresh.size(), 3u);
    ASSERT_NE(fresh[0], first) << "the whole recording was analysed again";
    EXPECT_EQ(fresh[0]->tags, std::vector<std::string>{"tag-sprint"});
    EXPECT_EQ(fresh[0]->comment, std::optional<std::string>("good depth"));
    EXPECT_TRUE(fresh[1]->isArchived);
    EXPECT_FALSE(fresh[2]->isArchived);
    EXPECT_EQ(live().jumpsToSave().size(), 2u);
    endLinks();
}

}  // namespace
}  // namespace vg
