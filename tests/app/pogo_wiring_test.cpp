// The pogo analysis as start-up wires it: the registry's provider behind the device link's
// bodyweight, the view-results action that opens the pogo results page and the bodyweight
// dialog the device link opens by name.
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "app/app_root.h"
#include "app/live_analysis_lookup.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "app_test_fixture.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "live_views/pogo_jump_results_page.h"
#include "live_views/results_navigation.h"
#include "platform/recording_dialog_names.h"
#include "shell/app_bar_page.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

class PogoWiringTest : public test::AppTest {};

TEST_F(PogoWiringTest, ViewResultsAnalysesAndOpensThePogoPageAndTheBodyweightReachesTheProvider) {
    startApp(options());
    LivePogoJumpAnalysisProvider& pogo = app_->root()->livePogoAnalysis();
    EXPECT_EQ(&pogo, &app_->registry().get<LivePogoJumpAnalysisProvider>());
    EXPECT_TRUE(app_->dialogHost().isRegistered(
        QString::fromLatin1(recording_dialogs::pogoBodyweightMeasurement)));

    // The device link's lookup hands the bodyweight on to the provider.
    LiveAnalysisLookup lookup(app_->registry());
    lookup.setPogoBodyweightN(712.5);
    EXPECT_EQ(pogo.bodyweightN(), 712.5);
    lookup.setPogoBodyweightN(std::nullopt);
    EXPECT_FALSE(pogo.bodyweightN());

    ResultsNavigation& navigation = app_->root()->resultsNavigation();
    ASSERT_TRUE(navigation.hasResultsPage(AnalysisType::pogo));
    ASSERT_TRUE(navigation.runAction(AnalysisType::pogo));
    // Nothing recorded: the analysis said so before the page opened.
    EXPECT_EQ(pogo.errorMessage(), "No data to analyse");
    clock_.advance(ResultsNavigation::pushDelay);
    QStackedWidget* pages = app_->window().pageStack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->count() == 2; }, 1000));
    auto* page = AppBarPage::pageIn<PogoJumpResultsPage>(pages->currentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->saveButton()->isEnabled());
    page->backButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->count() == 1; }, 1000));
}

}  // namespace
}  // namespace vg
