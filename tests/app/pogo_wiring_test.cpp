// The pogo analysis as start-up wires it: the registry's provider behind the device link's
// bodyweight, the view-results action that opens the pogo results page and the bodyweight
// dialog the device link opens by name; and a held recording analysed again after a look at
// another analysis tab.
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>

#include "app/app_root.h"
#include "app/live_analysis_lookup.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "app_test_fixture.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "live_views/analyse_now_btn.h"
#include "live_views/pogo_jump_results_page.h"
#include "live_views/recording_btns_row.h"
#include "live_views/results_navigation.h"
#include "live_views/start_recording_btn.h"
#include "platform/recording_dialog_names.h"
#include "results/pogo_avg_jump_metrics_box.h"
#include "results/pogo_jump_analysis_view.h"
#include "shell/analysis_type_header.h"
#include "shell/app_bar_page.h"
#include "shell/recording_page.h"
#include "support/running_task.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/tag_trial_dropdown.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
namespace names = recording_dialogs;

class PogoWiringTest : public test::AppTest {
  protected:
    // The recording buttons of the live page on show.
    RecordingBtnsRow* shownButtons() {
        for (RecordingBtnsRow* row : app_->window().findChildren<RecordingBtnsRow*>())
            if (row->isVisible())
                return row;
        return nullptr;
    }

    // The simulated plate plays the example "10x pogo jumps" in the pogo analysis.
    void playPogoExample() { playExample("10x pogo jumps", AnalysisType::pogo); }
};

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->count() == 2; }, 30'000));
    auto* page = AppBarPage::pageIn<PogoJumpResultsPage>(pages->currentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->saveButton()->isEnabled());
    page->backButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->count() == 1; }, 30'000));
}

// The pogo example played, Restart recording pressed and the warning answered: declined, the
// recording keeps the bodyweight its analysis needs and View results shows its ten hops;
// confirmed, the next recording starts without the old bodyweight.
TEST_F(PogoWiringTest, TheRestartWarningDeclinedKeepsTheBodyweightForViewResults) {
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "restart confirmed" : "restart declined");
        startApp(options());
        ASSERT_NO_FATAL_FAILURE(playPogoExample());
        LivePogoJumpAnalysisProvider& pogo = app_->root()->livePogoAnalysis();
        ASSERT_TRUE(pogo.bodyweightN());
        // The recording's hops were found as it stopped.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !pogo.analysing() && pogo.pogoResults(); }, 60000));
        RecordingBtnsRow* buttons = shownButtons();
        ASSERT_NE(buttons, nullptr);
        ASSERT_TRUE(buttons->startButton()->isEnabled());

        QTest::mouseClick(buttons->startButton(), Qt::LeftButton);
        WidgetDialogHost& dialogs = app_->dialogHost();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return dialogs.openDialogs() ==
                       QStringList{QString::fromLatin1(names::restartRecordingWarning)};
            },
            30000))
            << buttons->startButton()->text().toStdString() << " / "
            << dialogs.openDialogs().join(", ").toStdString() << " / "
            << buttons->parentWidget()->metaObject()->className();
        auto* warning = qobject_cast<ConfirmationDialog*>(dialogs.topDialog());
        ASSERT_NE(warning, nullptr);
        QTest::mouseClick(confirm ? warning->confirmButton() : warning->cancelLink(),
                          Qt::LeftButton);
        if (confirm) {
            // The picker of the next example is open: the old bodyweight is gone.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return dialogs.openDialogs() ==
                           QStringList{QString::fromLatin1(names::pickOldDataset)};
                },
                30000));
            EXPECT_FALSE(pogo.bodyweightN());
            endLinks();
            app_.reset();
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.openDialogs().isEmpty(); }, 30'000));
        EXPECT_TRUE(pogo.bodyweightN());

        QTest::mouseClick(buttons->analyseButton(), Qt::LeftButton);
        QStackedWidget* pages = app_->window().pageStack();
        ASSERT_TRUE(runClockUntil([&] { return pages->count() == 2; }, 1s));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pogo.analysing(); }, 60000));
        EXPECT_FALSE(pogo.errorMessage()) << *pogo.errorMessage();
        ASSERT_TRUE(pogo.pogoResults());
        EXPECT_EQ(pogo.pogoResults()->jumps.size(), 10u);
        auto* page = AppBarPage::pageIn<PogoJumpResultsPage>(pages->currentWidget());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->resultView() != nullptr; }, 30'000));
        endLinks();
        app_.reset();
    }
}

// Started without a stored session, nobody ever signs in, and nobody says so: the results
// page's tag chooser says that tags need a signed-in account, rather than turning for ever.
TEST_F(PogoWiringTest, SignedOutTheResultsTagChooserSaysTagsNeedASignIn) {
    startApp(options());
    ASSERT_NO_FATAL_FAILURE(playPogoExample());
    LivePogoJumpAnalysisProvider& pogo = app_->root()->livePogoAnalysis();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pogo.analysing() && pogo.pogoResults(); }, 60000));
    RecordingBtnsRow* buttons = shownButtons();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->analyseButton(), Qt::LeftButton);
    QStackedWidget* pages = app_->window().pageStack();
    ASSERT_TRUE(runClockUntil([&] { return pages->count() == 2; }, 1s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pogo.analysing(); }, 60000));
    auto* page = AppBarPage::pageIn<PogoJumpResultsPage>(pages->currentWidget());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->resultView() != nullptr; }, 30'000));
    // Long after any load could have ended.
    clock_.advance(60s);
    QCoreApplication::processEvents();
    const QList<TagTrialDropdown*> choosers = page->findChildren<TagTrialDropdown*>();
    ASSERT_FALSE(choosers.isEmpty());
    for (TagTrialDropdown* chooser : choosers) {
        EXPECT_FALSE(chooser->showsSpinnerOnly());
        auto* field = chooser->findChild<QLabel*>(QStringLiteral("placeholder"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), "Log in to use tags");
    }
    saveScreenshot(app_->window().grab(), QStringLiteral("pogo_results_signed_out_tags"));
    endLinks();
}

// A held recording looked at from centre of pressure or movement, whose tabs ask the plate
// for 120 Hz, and then analysed again by View results: the analysis runs at the rate the
// recording was made at, so the pogo hops keep their times (none left out as a gap, the
// averages over the best five) and the jump recording keeps its three jumps.
class HeldRecordingTest : public PogoWiringTest {};

TEST_F(HeldRecordingTest, ViewResultsAfterAnotherTabAnalysesAtTheRecordingsRate) {
    struct Case {
        AnalysisType analysis;
        const char* example;
        AnalysisType visited;
    };
    for (const Case& c :
         {Case{AnalysisType::pogo, "10x pogo jumps", AnalysisType::movement},
          Case{AnalysisType::pogo, "10x pogo jumps", AnalysisType::centerOfPressure},
          Case{AnalysisType::jump, "3 CMJ's", AnalysisType::centerOfPressure}}) {
        SCOPED_TRACE(std::string(c.example) + " after the tab " +
                     std::to_string(static_cast<int>(c.visited)));
        startApp(options());
        ASSERT_NO_FATAL_FAILURE(playExample(c.example, c.analysis));
        LivePogoJumpAnalysisProvider& pogo = app_->root()->livePogoAnalysis();
        LiveJumpAnalysisProvider& jumps = app_->root()->liveJumpAnalysis();
        const auto analysed = [&] {
            return c.analysis == AnalysisType::pogo
                       ? !pogo.analysing() && pogo.pogoResults() != nullptr
                       : !jumps.isAnalysingFullDataset() && jumps.jumpResults().size() == 3;
        };
        // The jump windows of the live analysis answer from the worker in their own time; the
        // clock moves on only once each has.
        for (int round = 0; c.analysis == AnalysisType::jump && round < 200; ++round) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !jumps.isWindowInFlight() && !jumps.isAnalysingFullDataset(); },
                30000));
            clock_.advance(30ms);
            QCoreApplication::sendPostedEvents();
        }
        ASSERT_TRUE(QTest::qWaitFor(analysed, 60000));
        const double recordedFs = container().loggedDevice()->lastSentSampleRate().actualFs();

        ChoiceProvider& choice = app_->registry().get<ChoiceProvider>();
        AnalysisTypeHeader* tabs = app_->root()->recordingPage()->tabs();
        QTest::mouseClick(tabs->button(c.visited), Qt::LeftButton);
        ASSERT_TRUE(runClockUntil([&] { return !choice.isSettingSampleRate(); }, 2s));
        ASSERT_EQ(facade().connectedDevice()->lastSentSampleRate().actualFs(), 120.0)
            << "the tab asks the plate for its 120 Hz";
        QTest::mouseClick(tabs->button(c.analysis), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(choice.pickedAnalysisType(), c.analysis);

        // View results of the page shown again.
        AnalyseNowBtn* viewResults = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (AnalyseNowBtn* button : app_->window().findChildren<AnalyseNowBtn*>())
                    if (button->isVisible() && button->isEnabled())
                        viewResults = button;
                return viewResults != nullptr;
            },
            30000));
        QTest::mouseClick(viewResults, Qt::LeftButton);
        QStackedWidget* pages = app_->window().pageStack();
        ASSERT_TRUE(runClockUntil([&] { return pages->count() == 2; }, 1s));
        ASSERT_TRUE(QTest::qWaitFor(analysed, 60000));
        EXPECT_EQ(container().loggedDevice()->lastSentSampleRate().actualFs(), recordedFs);
        if (c.analysis == AnalysisType::pogo) {
            const auto& results = pogo.pogoResults();
            EXPECT_EQ(results->jumps.size(), 10u);
            EXPECT_TRUE(results->excludedJumpIndices.empty());
            auto* page = AppBarPage::pageIn<PogoJumpResultsPage>(pages->currentWidget());
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->resultView() != nullptr; }, 30'000));
            ASSERT_FALSE(page->resultView()->averages()->isEmpty());
            EXPECT_EQ(page->resultView()->averages()->countLabel()->text(), QStringLiteral("5"));
        } else {
            EXPECT_EQ(jumps.jumpResults().size(), 3u);
        }
        endLinks();
        app_.reset();
    }
}

}  // namespace
}  // namespace vg
