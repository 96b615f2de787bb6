/*
 * Each test connects a simulated device by name, starts a recording and checks which example rows
 * the picker offers for that device and analysis. Picking a row lets the start finish and plays
 * the file into the container. The logged samples are then compared with the same file parsed
 * separately, and the bodyweights or the trial passed to the recording live analysis are checked.
 * The start stays pending until the picker is closed, so a test must pick or dismiss before it
 * starts again.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>

#include "core/example_recording.h"
#include "platform/recording_dialog_names.h"
#include "support/device_link_rig.h"
#include "support/qt_application.h"

// Example recordings played end to end: a simulated device, the connection facade, the real
// choice provider, the picker (answered by the test) and the force data container.
namespace vg {
namespace {

using namespace std::chrono_literals;
namespace names = recording_dialogs;
using Rows = std::vector<qulonglong>;

class ExamplePlaybackTest : public testing::Test {
  protected:
    ExamplePlaybackTest() { test::qtApplication(); }

    // The rows the open picker offers.
    Rows offered() const {
        Rows rows;
        const auto& opened = rig_.dialogs.dialogs();
        // With no dialog open, or another one on top, the list is empty, so a start that never
        // reached the picker fails as a plain mismatch of rows.
        if (opened.empty() || opened.back().name != names::pickOldDataset)
            return rows;
        for (const QVariant& row : opened.back().arguments.value(names::datasetsArgument).toList())
            rows.push_back(row.toULongLong());
        return rows;
    }

    // Starts a recording on the connected simulated device and returns the picker's rows.
    Rows startRecording() {
        // Kept in a member because the start is still waiting for an answer here, and pick()
        // checks its outcome later.
        start_ = rig_.start(rig_.facade->startLogging());
        return offered();
    }

    // Picks the row in the open picker and lets the playback run.
    void pick(std::size_t row) {
        rig_.dialogs.closeTopDialog(QVariant::fromValue(static_cast<qulonglong>(row)));
        EXPECT_TRUE(start_->finished);
        EXPECT_FALSE(start_->failed()) << start_->errorText();
        // One step of the clock is enough for a whole playback, even for 1800 samples at 120 Hz,
        // which stand for fifteen seconds. Sample times therefore come from index and rate, not
        // from this clock.
        rig_.advance(1s);
    }

    // The row indexes the same dataset list whose numbers the picker returns, so a picked row and
    // its expected file belong together.
    static ExampleRecording recordingOf(std::size_t row) {
        const AssetLocator assets(QString::fromUtf8(VG_ASSET_DIR));
        const QByteArray text =
            assets.read(QString::fromStdString(OldDatasetService::datasets()[row].assetPath));
        return ExampleRecording::parse(text.toStdString());
    }

    // Every logged sample is the file's row at that index, stamped index / rate.
    void expectPlayedWhole(std::size_t row, double rate) {
        const ExampleRecording recording = recordingOf(row);
        const auto& logged = rig_.container.loggedSamples();
        // Must stop the check on a mismatch, because the loop uses the logged index to read the
        // parsed file.
        ASSERT_EQ(logged.size(), recording.rowCount());
        for (std::size_t j = 0; j < logged.size(); ++j) {
            const ForceSample expected = recording.sample(j);
            ASSERT_NEAR(*logged[j].sampleTimeSec(), static_cast<double>(j) / rate, 1e-6) << j;
            ASSERT_EQ(logged[j].forceChan1(), expected.forceChan1()) << j;
            ASSERT_EQ(logged[j].forceChan2(), expected.forceChan2()) << j;
        }
    }

    test::DeviceLinkRig rig_{test::DeviceLinkRig::Choice::real};
    std::shared_ptr<test::StartedTask> start_;
};

TEST_F(ExamplePlaybackTest, ThreeCmjsOnStadexPlayEveryRowAt960Hz) {
    rig_.connectSimulated("Stadex");
    ASSERT_EQ(rig_.choiceProvider.pickedAnalysisType(), AnalysisType::jump);
    EXPECT_EQ(startRecording(), (Rows{0, 1, 5}));
    pick(0);

    expectPlayedWhole(0, 960.0);
    EXPECT_FALSE(rig_.container.isLogging());
    // The recording keeps the connected device as it was while it was timed.
    ASSERT_NE(rig_.container.loggedDevice(), nullptr);
    EXPECT_EQ(rig_.container.loggedDevice()->serialNumber,
              rig_.facade->connectedDevice()->serialNumber);
    EXPECT_EQ(test::RecordingLiveAnalysis::last(rig_.liveAnalysis.pogoBodyweights), 856.0);
    // Cleared by the start, not set by a recording without a bodyweight.
    EXPECT_EQ(rig_.liveAnalysis.isometricBodyweights,
              (std::vector<std::optional<double>>{std::nullopt}));
    EXPECT_EQ(rig_.choiceProvider.pickedAnalysisType(), AnalysisType::jump);
    EXPECT_TRUE(rig_.dialogs.overlayMessages().empty());
}

TEST_F(ExamplePlaybackTest, TheSinglePlateGetsItsOwnJumps) {
    rig_.connectSimulated("Stadex (single plate)");
    EXPECT_EQ(startRecording(), (Rows{3, 4}));
    // Closing with false dismisses the picker without choosing a row. The start must still finish
    // rather than wait on.
    rig_.dialogs.closeTopDialog(false);
    EXPECT_TRUE(start_->finished);
}

TEST_F(ExamplePlaybackTest, IsometricRecordingsFollowTheFindBodyweightSetting) {
    rig_.connectSimulated("Stadex");
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::isometric);
    EXPECT_EQ(startRecording(), (Rows{8}));  // plates find the bodyweight by default
    rig_.dialogs.closeTopDialog(false);

    // With the bodyweight search off, the same device and analysis are offered row 6 in place of
    // row 8.
    rig_.settings.setIsometricSettingsForDevice(DeviceType::plate, {.findBw = false});
    EXPECT_EQ(startRecording(), (Rows{6}));
    rig_.dialogs.closeTopDialog(false);
}

TEST_F(ExamplePlaybackTest, TheImtpRecordingSetsBothBodyweights) {
    rig_.connectSimulated("Stadex");
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::isometric);
    ASSERT_EQ(startRecording(), (Rows{8}));
    pick(8);
    const auto isometric =
        test::RecordingLiveAnalysis::last(rig_.liveAnalysis.isometricBodyweights);
    // The jump on the other plates sets the pogo value alone. This recording has to reach both
    // receivers with the same weight.
    const auto pogo = test::RecordingLiveAnalysis::last(rig_.liveAnalysis.pogoBodyweights);
    ASSERT_TRUE(isometric && pogo);
    EXPECT_NEAR(*isometric, 885.843, 1e-9);
    EXPECT_NEAR(*pogo, 885.843, 1e-9);
    EXPECT_EQ(rig_.container.loggedSamples().size(), 33600u);
}

TEST_F(ExamplePlaybackTest, ThePullsOnTenvoAreStampedAtTheTrueRate) {
    rig_.connectSimulated("Tenvo");
    // A cable device offers the isometric analysis only.
    EXPECT_EQ(rig_.choiceProvider.pickedAnalysisType(), AnalysisType::isometric);
    ASSERT_EQ(startRecording(), (Rows{10}));
    pick(10);
    // The rate matters more the longer the pull: index 988 falls at about 1.000 s at 988.4 Hz, but
    // would fall at 1.029 s at 960 Hz.
    expectPlayedWhole(10, 988.4);
}

TEST_F(ExamplePlaybackTest, DualStanceFillsAFifteenSecondTestWithItsFirstFiveSeconds) {
    rig_.connectSimulated("Stadex");
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::centerOfPressure);
    EXPECT_TRUE(rig_.choiceProvider.isSettingSampleRate());
    // Picking this analysis starts a change of the sample rate, and the recording is started after
    // that change has ended.
    rig_.advance(500ms);
    EXPECT_FALSE(rig_.choiceProvider.isSettingSampleRate());

    start_ = rig_.start(rig_.facade->startLoggingCop());
    rig_.advance(400ms);  // the rate settles, the tare check looks
    ASSERT_EQ(offered(), (Rows{11, 12, 13}));
    pick(11);

    const ExampleRecording recording = recordingOf(11);
    const auto& logged = rig_.container.loggedSamples();
    // Fifteen seconds at 120 Hz are 1800 samples, and the first five seconds of the file are 600
    // rows.
    ASSERT_EQ(logged.size(), 1800u);
    for (std::size_t j = 0; j < logged.size(); ++j) {
        // The rows repeat three times while the time runs on: logged sample 600 holds row 0 again
        // but is stamped 5.0 s. The mode has to be given, as this check compares the single load
        // cells and not the plate forces.
        const ForceSample row = recording.sample(j % 600, ExampleRecording::Mode::centreOfPressure);
        ASSERT_EQ(logged[j].loadCellValues(), row.loadCellValues()) << j;
        ASSERT_NEAR(*logged[j].sampleTimeSec(), static_cast<double>(j) / 120.0, 1e-6) << j;
    }
    ASSERT_EQ(rig_.liveAnalysis.copTrials.size(), 1u);
    const CopTrial& trial = rig_.liveAnalysis.copTrials.front();
    EXPECT_EQ(trial.sampleRate, 120.0);
    // The duration is the time of the last sample, index 1799, so it is one interval short of
    // fifteen seconds: about 14.992.
    EXPECT_NEAR(trial.durationSeconds, 1799.0 / 120.0, 1e-6);
    EXPECT_EQ(trial.stance(), Stance::DUAL);
    EXPECT_FALSE(rig_.container.isLogging());
    EXPECT_TRUE(rig_.dialogs.overlayMessages().empty());
}

}  // namespace
}  // namespace vg
