// The live pogo analysis on its real worker thread while the recording keeps coming in: the
// frames copied at the gate are analysed off the UI thread and the records built back on it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "device/force_data_container.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "support/pogo_fixtures.h"
#include "support/qt_application.h"
#include "support/recording_analysis_choice.h"
#include "support/recording_feed.h"

namespace vg {
namespace {

TEST(LivePogoThreadTest, LiveAnalysesOnTheWorkerEndInTheRecordOfTheLastOne) {
    test::qtApplication();
    ForceDataContainer container;
    test::RecordingAnalysisChoice choice;
    choice.picked = AnalysisType::pogo;
    LivePogoJumpAnalysisProvider provider(container, choice, Clock::system());
    const auto device = test::plateAt();
    container.startLogging(device);
    QCoreApplication::processEvents();
    provider.setBodyweightN(800);

    const test::PogoForces forces = test::pogoForces(12);
    std::vector<ForceSample> samples;
    for (std::size_t i = 0; i < forces.fp1.size(); ++i)
        samples.emplace_back(forces.fp1[i] + 0.01 * static_cast<double>(i % 5),
                             forces.fp2[i] + 0.01 * static_cast<double>(i % 7));
    // The replies come back while later samples are still being delivered.
    test::feed(container, device, samples, 10, [] { QCoreApplication::processEvents(); });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return provider.pogoResults() && provider.pogoResults()->jumps.size() == 12; },
        20000));
    EXPECT_FALSE(provider.errorMessage());
    EXPECT_FALSE(provider.analysing());
}

}  // namespace
}  // namespace vg
