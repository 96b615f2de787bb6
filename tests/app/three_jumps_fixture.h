#pragma once

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>

#include "app/app_root.h"
#include "app/main_window.h"
#include "app_cloud_fixture.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "device/simulated_device_provider.h"
#include "live/choice_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live_views/analyse_now_btn.h"
#include "results/jump_analysis_result_view.h"
#include "results/jump_results_page.h"
#include "shell/app_bar_page.h"
#include "support/running_task.h"
#include "widgets/widget_dialog_host.h"

namespace vg::test {

// The application against vg-cloud with the example "3 CMJ's" played on the simulated plate
// and its jumps on the results page.
class ThreeJumpsTest : public AppCloudTest {
  protected:
    LiveJumpAnalysisProvider& live() { return app_->root()->liveJumpAnalysis(); }

    // Plays the example recording "3 CMJ's" on the simulated plate until its jumps are found.
    void recordThreeJumps() {
        const auto stadex = std::ranges::find_if(
            SimulatedDeviceProvider::availableDevices(),
            [](const AvailableSimulatedDevice& entry) { return entry.name() == "Stadex"; });
        facade().connectToSimDevice(*stadex);
        ASSERT_TRUE(runClockUntil([this] { return facade().isConnected(); }));
        app_->dialogHost().closeAllDialogs();
        app_->registry().get<ChoiceProvider>().setPickedAnalysisType(AnalysisType::jump);
        RunningTask<void> start(facade().startLogging());
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(pressExample(QStringLiteral("3 CMJ's")));
        ASSERT_TRUE(start.waitUntilDone());
        ASSERT_TRUE(runClockUntil(
            [&] { return !container().isLogging() && !container().loggedSamples().empty(); },
            std::chrono::seconds(120)));
        // The stop waits on the clock for the window still on the worker, then analyses the
        // whole recording on it: the clock moves once that window is back.
        ASSERT_TRUE(waitUntil([&] { return !live().isWindowInFlight(); }));
        clock_.advance(LiveJumpAnalysisProvider::stopWaitStep);
        ASSERT_TRUE(waitUntil([&] {
            return !live().isAnalysingFullDataset() && live().jumpResults().size() == 3 &&
                   live().jumpResults().back()->jumpIndex == 2;
        })) << live().jumpResults().size()
            << " jumps";
        app_->dialogHost().closeAllDialogs();
    }

    // The results page on top of the page stack, when it is there.
    JumpResultsPage* resultsPage() {
        return AppBarPage::pageIn<JumpResultsPage>(app_->window().pageStack()->currentWidget());
    }

    // The results page's strip of jump cards, once its view is built.
    JumpPickerToggler* strip() {
        JumpResultsPage* page = resultsPage();
        return page != nullptr && page->resultView() != nullptr ? page->resultView()->picker()
                                                                : nullptr;
    }

    // Presses View results, as its button on the live page, and waits for the results page
    // with the three jumps. The page is pushed on the clock, over the analysis that runs on the
    // worker meanwhile.
    void viewResultsOfThreeJumps() {
        bool pressed = false;
        for (AnalyseNowBtn* button : app_->window().findChildren<AnalyseNowBtn*>()) {
            if (!pressed && button->isVisible() && button->isEnabled()) {
                QTest::mouseClick(button, Qt::LeftButton);
                pressed = true;
            }
        }
        ASSERT_TRUE(pressed);
        ASSERT_TRUE(runClockUntil([&] { return resultsPage() != nullptr; }));
        ASSERT_TRUE(waitUntil([&] {
            return !live().isAnalysingFullDataset() && strip() != nullptr &&
                   strip()->cards().size() == 3;
        }));
        QCoreApplication::processEvents();
    }
};

}  // namespace vg::test
