/*
 * Tests the table of example recordings and the playback of such recordings. The table tests call
 * the service's static functions to check which rows are offered, what chosen rows hold and
 * whether the shipped files parse. The playback tests write small CSV files into a temporary
 * folder, start the service on a simulated device and move the rig's clock past the settling
 * pause. They then read the outcome from the rig's container, dialogs and live analysis.
 */
#include "device/old_dataset_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>

#include "core/example_recording.h"
#include "support/asset_files.h"
#include "support/device_link_rig.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using A = AnalysisType;
using Rows = std::vector<std::size_t>;

TEST(OldDatasetTableTest, TheOfferedRowsFollowDeviceAnalysisPlatesAndTheBodyweightSetting) {
    struct Case {
        std::optional<DeviceType> device;
        AnalysisType analysis;
        std::optional<bool> findBodyweight;
        bool singlePlate;
        Rows rows;  // indexes of the table, from 0
    };
    const auto plate = DeviceType::plate;
    // An unset findBodyweight does not filter: isometric without singlePlate then offers rows 6
    // and 8, while false leaves 6 and true leaves 8. The groin device gets row 9 under either
    // setting. An empty list is a valid answer, for instance when no device is given.
    const Case cases[] = {
        {plate, A::jump, std::nullopt, false, {0, 1, 5}},
        {plate, A::jump, std::nullopt, true, {3, 4}},
        {plate, A::pogo, std::nullopt, false, {2}},
        {plate, A::pogo, std::nullopt, true, {}},
        {plate, A::isometric, true, false, {8}},
        {plate, A::isometric, false, false, {6}},
        {plate, A::isometric, std::nullopt, false, {6, 8}},
        {plate, A::isometric, false, true, {7}},
        {DeviceType::groin, A::isometric, false, false, {9}},
        {DeviceType::groin, A::isometric, true, false, {9}},
        {DeviceType::cable, A::isometric, false, false, {10}},
        {plate, A::centerOfPressure, std::nullopt, false, {11, 12, 13}},
        {plate, A::movement, std::nullopt, false, {14, 15}},
        {plate, A::golf, std::nullopt, false, {}},
        {std::nullopt, A::jump, std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OldDatasetService::datasetsFromDeviceType(c.device, c.analysis, c.findBodyweight,
                                                            c.singlePlate),
                  c.rows)
            << (c.device ? name(*c.device) : "none") << " " << name(c.analysis);
    }
}

TEST(OldDatasetTableTest, TheRowsCarryTheirRatesAndBodyweights) {
    const auto& table = OldDatasetService::datasets();
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table[0].label, "3 CMJ's");
    EXPECT_EQ(table[0].sampleRate.actualFs(), 960.0);
    // Row 8 is the one the test above expects when findBodyweight is true, so it must carry a
    // bodyweight.
    EXPECT_EQ(table[8].bodyweightKg, 90.3);
    EXPECT_EQ(table[8].requiresBodyweight, true);
    EXPECT_DOUBLE_EQ(table[10].sampleRate.actualFs(), 988.4);
    EXPECT_EQ(table[11].sampleRate.actualFs(), 120.0);
    EXPECT_EQ(table[15].label, "8 Golf swings");
    EXPECT_EQ(table[15].sugestedAnalysisType, A::movement);
}

TEST(OldDatasetTableTest, EveryShippedRecordingIsThereAndEvenlyFilled) {
    const AssetLocator assets(QString::fromUtf8(VG_ASSET_DIR));
    for (const OldDataset& dataset : OldDatasetService::datasets()) {
        const QByteArray text = assets.read(QString::fromStdString(dataset.assetPath));
        const auto recording = ExampleRecording::parse(text.toStdString());
        EXPECT_GT(recording.rowCount(), 0u) << dataset.assetPath;
        // The two counts differ when some row lacks a field, so equality means that every column
        // is filled to the end.
        EXPECT_EQ(recording.alignedRowCount(), recording.rowCount()) << dataset.assetPath;
        if (dataset.sugestedAnalysisType == A::centerOfPressure) {
            EXPECT_EQ(recording.columnCount(), 8u) << dataset.assetPath;
        }
    }
}

// Plays recordings of a folder of its own through the simulated "Stadex" of the rig.
class PlaybackTest : public testing::Test {
  protected:
    // Runs before each test body, so device_ is already set when play() hands it to the service.
    PlaybackTest() {
        rig_.connectSimulated("Stadex");
        device_ = rig_.facade->connectedDevice();
    }

    // The key leaves out the "assets/" prefix that dataset paths carry: "test/two.csv" here is
    // "assets/test/two.csv" in datasetOf(). Missing parent folders are created. A failed ASSERT
    // returns from this helper only, and the calling test goes on.
    void writeAsset(const QString& key, const QByteArray& text) {
        const QString path = QDir(folder_.path()).filePath(key);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    static OldDataset datasetOf(std::string key, AnalysisType analysis = A::jump) {
        OldDataset dataset;
        dataset.assetPath = std::move(key);
        dataset.label = "test";
        dataset.sugestedAnalysisType = analysis;
        // Balance datasets need the 120 Hz rate, because the expected sample count and trial
        // duration below are worked out from it.
        if (analysis == A::centerOfPressure)
            dataset.sampleRate = SampleRate(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530);
        return dataset;
    }

    // Starts the playback and lets its pause pass.
    void play(OldDataset dataset) {
        // The playback waits on the rig's clock, which moves only when told to; without the
        // advance it would stay in its pause and never reach the file.
        service_.startPlayback(std::move(dataset), device_);
        rig_.advance(OldDatasetService::settleTime);
    }

    // Declaration order matters: assets_ is built from the path of folder_, and service_ from rig_
    // and assets_. Destruction runs in reverse, so the service goes before the things it was
    // given.
    test::DeviceLinkRig rig_;
    QTemporaryDir folder_;
    AssetLocator assets_{folder_.path()};
    OldDatasetService service_{{rig_.container, rig_.facade->simulatedDeviceProvider(),
                                rig_.recordedChoice, rig_.liveAnalysis, rig_.settings, assets_,
                                rig_.dialogs, rig_.clock}};
    std::shared_ptr<const Device> device_;
};

TEST_F(PlaybackTest, ABadFileEndsThePlaybackWithAnErrorMessageAndNoRecording) {
    struct Case {
        const char* what;
        QByteArray text;  // none: the file is missing
        const char* inMessage;
    };
    const Case cases[] = {
        {"missing", {}, "assets/test/case.csv"},
        {"not a number", "fp1,fp2\n1.0,2.0\n3.0,abc\n", "is not a number"},
        {"ragged", "fp1,fp2\n1.0,2.0\n3.0\n5.0,6.0\n", "row 2 has fewer fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one path, so the previous case's file must go, or a "missing" case could
        // find it. Removing a file that does not exist merely returns false.
        QFile::remove(QDir(folder_.path()).filePath("test/case.csv"));
        if (!c.text.isEmpty())
            writeAsset("test/case.csv", c.text);
        QSignalSpy logging(&rig_.container, &ForceDataContainer::loggingChangedStream);
        // The rig is shared by the cases and its messages pile up, so each case checks for one
        // more than before.
        const std::size_t messages = rig_.dialogs.overlayMessages().size();

        play(datasetOf("assets/test/case.csv", A::pogo));

        ASSERT_EQ(rig_.dialogs.overlayMessages().size(), messages + 1);
        const auto& shown = rig_.dialogs.overlayMessages().back();
        EXPECT_EQ(shown.type, SnackbarType::error);
        EXPECT_TRUE(shown.message.contains(QString::fromLatin1(c.inMessage)))
            << shown.message.toStdString();
        EXPECT_FALSE(rig_.container.isLogging());
        EXPECT_TRUE(rig_.container.loggedSamples().empty());
        // Stop events are allowed, as the reset before a playback sends one; a true value would
        // mean that a recording had started.
        for (const QList<QVariant>& event : logging)
            EXPECT_FALSE(event.at(0).toBool());
        // What came before the file took effect.
        EXPECT_EQ(rig_.recordedChoice.picked, A::pogo);
        EXPECT_EQ(test::RecordingLiveAnalysis::last(rig_.liveAnalysis.pogoBodyweights), 856.0);
    }
}

TEST_F(PlaybackTest, AHeaderOnlyFileGivesAnEmptyRecording) {
    writeAsset("test/empty.csv", "fp1,fp2\n");
    QSignalSpy logging(&rig_.container, &ForceDataContainer::loggingChangedStream);
    play(datasetOf("assets/test/empty.csv"));
    rig_.advance(0ms);
    EXPECT_TRUE(rig_.dialogs.overlayMessages().empty());
    EXPECT_FALSE(rig_.container.isLogging());
    EXPECT_TRUE(rig_.container.loggedSamples().empty());
    // The reset stops a recording first, then one starts and stops at once.
    ASSERT_EQ(logging.count(), 3);
    EXPECT_TRUE(logging.at(1).at(0).toBool());
    EXPECT_FALSE(logging.at(2).at(0).toBool());
}

TEST_F(PlaybackTest, ATwoColumnBalanceFilePlaysPlainWithoutATrial) {
    QByteArray text = "fp1,fp2\n";
    for (int i = 0; i < 400; ++i)
        text += "400.0,410.0\n";
    writeAsset("test/two.csv", text);
    play(datasetOf("assets/test/two.csv", A::centerOfPressure));
    // One sample for each of the 400 rows: the file is neither repeated nor cut. The second column
    // lands in channel 2, and without load cells no trial is handed to the live analysis.
    ASSERT_EQ(rig_.container.loggedSamples().size(), 400u);
    const ForceSample& first = rig_.container.loggedSamples().front();
    EXPECT_EQ(first.forceChan2()->newtons(), 410.0);
    EXPECT_FALSE(first.loadCellValues().has_value());
    EXPECT_TRUE(rig_.liveAnalysis.copTrials.empty());
    EXPECT_TRUE(rig_.dialogs.overlayMessages().empty());
}

TEST_F(PlaybackTest, AShortBalanceRecordingRepeatsWholeToFillTheTest) {
    // One second at 120 Hz of four load cells, each row distinct.
    QByteArray text = "fp1_bl,fp1_br,fp1_fr,fp1_fl\n";
    for (int i = 0; i < 120; ++i) {
        const double sway = std::sin(i * 0.2) * 20.0;
        // The third column climbs by 0.1 a row, from 190.0 to 201.9, which keeps rows distinct
        // even where the sine comes close to an earlier value.
        text += QByteArray::number(200.0 + sway) + ',' + QByteArray::number(200.0 - sway) + ',' +
                QByteArray::number(190.0 + i * 0.1) + ",190.0\n";
    }
    writeAsset("test/cop.csv", text);
    rig_.liveAnalysis.copDurationSeconds = 3;
    play(datasetOf("assets/test/cop.csv", A::centerOfPressure));

    const auto& logged = rig_.container.loggedSamples();
    // 3 s at 120 Hz needs 360 samples, which is three whole passes through the 120 rows.
    ASSERT_EQ(logged.size(), 360u);
    for (std::size_t j = 0; j < logged.size(); ++j) {
        // Each later pass is compared with the first: sample 250 must equal sample 10.
        const ForceSample& row = logged[j % 120];
        ASSERT_EQ(logged[j].loadCellValues(), row.loadCellValues()) << j;
        ASSERT_FALSE(logged[j].forceChan2().has_value());
    }
    ASSERT_EQ(rig_.liveAnalysis.copTrials.size(), 1u);
    const CopTrial& trial = rig_.liveAnalysis.copTrials.front();
    // The duration runs from the first sample to the last, and 360 samples have 359 intervals
    // between them: about 2.992 s, not 3.
    EXPECT_NEAR(trial.durationSeconds, 359.0 / 120.0, 1e-9);
    EXPECT_FALSE(trial.testConditions.has_value());
    EXPECT_TRUE(rig_.dialogs.overlayMessages().empty());
}

}  // namespace
}  // namespace vg
