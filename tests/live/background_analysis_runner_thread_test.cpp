// The background analysis runner on its real worker thread: the work runs off the UI thread,
// its result is applied back on it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <numeric>
#include <vector>

#include "live/background_analysis_runner.h"
#include "support/qt_application.h"

namespace vg {
namespace {

TEST(BackgroundAnalysisRunnerThreadTest, WorksOnTheWorkerAndAppliesOnTheUiThread) {
    test::qtApplication();
    BackgroundAnalysisRunner runner;
    QThread* const uiThread = QThread::currentThread();
    std::vector<double> input(100000, 0.5);
    double applied = 0;
    bool workedElsewhere = false;
    bool appliedOnUi = false;
    runner.submit([input, uiThread, &workedElsewhere, &appliedOnUi,
                   &applied]() -> BackgroundAnalysisRunner::Apply {
        workedElsewhere = QThread::currentThread() != uiThread;
        const double sum = std::accumulate(input.begin(), input.end(), 0.0);
        return [sum, uiThread, &appliedOnUi, &applied] {
            appliedOnUi = QThread::currentThread() == uiThread;
            applied = sum;
        };
    });
    ASSERT_TRUE(QTest::qWaitFor([&runner] { return !runner.isRunning(); }, 10000));
    EXPECT_TRUE(workedElsewhere);
    EXPECT_TRUE(appliedOnUi);
    EXPECT_DOUBLE_EQ(applied, 50000.0);
}

}  // namespace
}  // namespace vg
