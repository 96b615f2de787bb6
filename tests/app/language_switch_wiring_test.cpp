// A language chosen while a page is open: the page on show reads in it at once, as it would
// opened again. For each analysis an example is played; its live page, and then its results
// page, see a switch, and no text of theirs stays in the former language.
#include <QStackedWidget>
#include <QTest>

#include "account/locale_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "app_test_fixture.h"
#include "live/live_isometric_analysis_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "live_views/analyse_now_btn.h"
#include "support/stale_texts.h"
#include "support/task_result.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

class LanguageSwitchWiringTest : public test::AppTest {
  protected:
    // Chooses the language as the menu's picker does and lets the pages follow; the texts of
    // the former language still shown in the window.
    QStringList switchTo(const char* language) {
        LocaleProvider& locales = app_->root()->providers().locale;
        const QString former = QString::fromStdString(locales.locale().toString());
        test::TaskResult<void> switched(locales.setLocale(Locale(language)));
        EXPECT_TRUE(switched.isDone());
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        return test::staleTextsShown(app_->window(),
                                     test::textsChangedBy(QString::fromUtf8(VG_ASSET_DIR), former,
                                                          QString::fromLatin1(language)));
    }

    // Lets the live jump analysis answer every window of the recording.
    void answerJumpWindows() {
        LiveJumpAnalysisProvider& jumps = app_->root()->liveJumpAnalysis();
        for (int round = 0; round < 200; ++round) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !jumps.isWindowInFlight() && !jumps.isAnalysingFullDataset(); },
                30000));
            clock_.advance(30ms);
            QCoreApplication::sendPostedEvents();
        }
    }

    // Presses View results of the live page on show; the results page once it shows results.
    QWidget* viewResults() {
        // What the recording's end asked (the isometric bodyweight found) is answered.
        app_->dialogHost().closeAllDialogs();
        AnalyseNowBtn* button = nullptr;
        // Enabled once the analysis at the recording's end has answered from its worker.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return (button = shownViewResults()) != nullptr; }, 60000));
        if (button == nullptr)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        QStackedWidget* pages = app_->window().pageStack();
        // Pushed once the analysis has answered from its worker.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                clock_.advance(10ms);
                QCoreApplication::sendPostedEvents();
                return pages->count() == 2;
            },
            60000));
        const AppRoot& root = *app_->root();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const LiveIsometricAnalysisProvider* isometric = root.liveIsometricAnalysis();
                return !root.liveJumpAnalysis().isAnalysingFullDataset() &&
                       !root.livePogoAnalysis().analysing() &&
                       (isometric == nullptr || !isometric->isAnalysing());
            },
            60000));
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        return pages->currentWidget();
    }
};

TEST_F(LanguageSwitchWiringTest, TheLiveAndResultsPagesOnShowTakeTheNewLanguage) {
    struct Case {
        const char* example;
        AnalysisType analysis;
        bool hasResultsPage;
    };
    for (const Case& c : {Case{"3 CMJ's", AnalysisType::jump, true},
                          Case{"10x pogo jumps", AnalysisType::pogo, true},
                          Case{"3 IMTP with bodyweight", AnalysisType::isometric, true},
                          Case{"Dual stance", AnalysisType::centerOfPressure, false},
                          Case{"5 Squats", AnalysisType::movement, false}}) {
        SCOPED_TRACE(c.example);
        startApp(options());
        ASSERT_NO_FATAL_FAILURE(playExample(c.example, c.analysis));
        if (c.analysis == AnalysisType::jump)
            ASSERT_NO_FATAL_FAILURE(answerJumpWindows());
        const QString name = QString::fromLatin1(c.example).remove(QLatin1Char('\''));

        const QStringList live = switchTo("de");
        EXPECT_TRUE(live.isEmpty()) << "the live page: " << live.join('\n').toStdString();
        saveScreenshot(app_->window().grab(), QStringLiteral("language_switch_live_") + name);
        if (c.hasResultsPage) {
            QWidget* results = viewResults();
            ASSERT_NE(results, nullptr);
            const QStringList shown = switchTo("en");
            EXPECT_TRUE(shown.isEmpty()) << "the results page: " << shown.join('\n').toStdString();
            saveScreenshot(app_->window().grab(),
                           QStringLiteral("language_switch_results_") + name);
        }
        endLinks();
        app_.reset();
    }
}

}  // namespace
}  // namespace vg
