#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/force_sample.h"
#include "core/shared_enums.h"
#include "device/device.h"
#include "device/sample_buffer.h"
#include "platform/clock.h"

namespace vg {

// Whether the force on the device is steady, and its mean total force in newtons.
struct ForceStability {
    bool stable = false;
    double meanNewtons = 0.0;
};

// The single live store between the device link and everything that consumes forces. Every
// sample of the connected device enters through add() or addBatch(), which apply the tare
// offsets, keep the newest 10 and 100 samples and, while a recording runs, time-stamp and log
// the sample, keep a thinned 10-second plot buffer, watch the second plate of a dual plate and
// end the recording at 300 s. When logging stops it builds a thinned copy for the result graphs.
//
// One instance lives for the whole process (the service registry owns it). It owns its
// sample lists and hands them out read-only; views and analyses observe it and never own it.
//
// Notification is per delivery, not per sample: the samples that arrive together (one USB
// poll, one Bluetooth notification, one playback pass) go in with one addBatch(), and every
// listener reads only the newest samples, so one event per delivery tells it all there is.
// changed() is emitted synchronously, once at the end of a delivery in which the device
// differs from the previous one's or the plot buffer gained a point (at most about 33 times
// per second of samples), when the recording ends, and by the operations that say so.
// last10SamplesUpdated is raised once per delivery that stored a sample (add() is a delivery
// of one). The streams containerWasResetStream, loggingChangedStream and last10SamplesUpdated
// are delivered later from the event loop, in the order they were raised, never from inside
// the call that raised them; so are rightPlateDisconnected, recordingLimitReached and
// addFailed.
//
// add() and addBatch() never throw: a failure inside them (a logged sample that cannot be
// timed because its device has no sample rate, a listener that throws) is logged and reported
// through addFailed; the other samples of the delivery are still stored.
class ForceDataContainer : public QObject {
    Q_OBJECT

  public:
    static constexpr double recordingLimitSec = 300.0;
    // Total force above which a load counts as applied (10 kg).
    static constexpr double loadThresholdNewtons = 98.1;
    static constexpr int cha2UnchangedLimit = 1000;
    static constexpr std::size_t loadCellCount = 8;
    // The snackbar shown when the second plate stops sending (red, bottom, 7 s).
    static constexpr const char* rightPlateDisconnectedTitle = "Right plate disconnected";
    static constexpr const char* rightPlateDisconnectedMessage =
        "Re-insert USB cable in PC when switching between single/dual plate modes.";

    explicit ForceDataContainer(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~ForceDataContainer() override;

    // Stores one sample of `device`, with forces in newtons as the device produced them.
    // `device` is the same object for every sample of a connection.
    void add(const ForceSample& sample, const std::shared_ptr<const Device>& device) noexcept;
    // Stores the samples of one delivery, oldest first, as add() would one by one, and
    // notifies once for all of them.
    void addBatch(std::span<const ForceSample> samples,
                  const std::shared_ptr<const Device>& device) noexcept;

    // Starts a recording of `device`: reset, then logging on. Throws ArgumentError without a
    // device and StateError when no sample rate was sent to it (its samples could not be
    // timed); nothing changes then.
    void startLogging(std::shared_ptr<const Device> device);
    // Ends the recording (also when none runs) and builds downsampledLoggedSamples.
    void stopLogging();
    // Empties the recent samples and the recording.
    void reset();
    // Discards the recording; the logging flag and the offsets stay.
    void clearLoggedData();

    // Takes the mean raw values of the last 10 samples as the tare offsets.
    void tare();
    // Sets all tare offsets to 0.
    void tareResetAtZero();
    // After 100 ms (so that fresh samples arrive), whether the last 10 samples hold more than
    // 0.1 kg on either channel.
    QCoro::Task<bool> tareNeeded();
    // The check of tareNeeded() without the wait.
    bool tareNeededNow() const;
    // Over the last 100 samples once 50 exist, else the last 10. Logs its answer when it
    // differs from the previous one.
    ForceStability isForceStable() const;
    // The rate of the logged time stamps, snapped to a common rate when within 5 %; none with
    // fewer than 10 logged samples or no positive time step.
    std::optional<double> getEstimatedSampleRate() const;
    // The estimate snapped to the nearest of the devices' and other common rates when within
    // 5 % of it (the lower on equal distance), else rounded to one decimal.
    static double snappedSampleRate(double estimate);
    // The rate the recording was made at: the recording device's actual rate (988.4 Hz for the
    // 1000-Hz step of the ADS1220 converter), or the estimate when the device told none; none
    // with fewer than 10 logged samples.
    std::optional<double> recordingSampleRate() const;
    // 2 when the first logged sample has a channel-2 force, else 1.
    int channelsInLoggedData() const;
    // The first logged sample carries at least four load-cell values.
    bool hasLoggedCopData() const;
    // The logged forces as the user's CSV file (channel count of the logged data, the type of
    // the recording device), with the chosen time column. Throws StateError ("No recording
    // device") when nothing was ever logged by a device.
    QByteArray toUint8ListForCsv(
        RawDataTimestampFormat timestampFormat = RawDataTimestampFormat::none) const;
    // The logged load cells of the plates as the user's CSV file.
    QByteArray toUint8ListForCopCsv(RawDataTimestampFormat timestampFormat) const;

    const std::shared_ptr<const Device>& loggedDevice() const { return loggedDevice_; }
    const std::shared_ptr<const Device>& lastSampleDevice() const { return lastSampleDevice_; }
    const std::vector<ForceSample>& loggedSamples() const { return loggedSamples_; }
    std::span<const ForceSample> last10Samples() const { return last10Samples_.samples(); }
    std::span<const ForceSample> last100Samples() const { return last100Samples_.samples(); }
    std::span<const ForceSample> plotSamples() const { return plotSamples_.samples(); }
    const std::vector<ForceSample>& downsampledLoggedSamples() const {
        return downsampledLoggedSamples_;
    }

    double offsetCha1() const { return offsetCha1_; }
    double offsetCha2() const { return offsetCha2_; }
    const std::array<double, loadCellCount>& loadCellOffsets() const { return loadCellOffsets_; }
    const std::optional<QDateTime>& loggingStartTime() const { return loggingStartTime_; }
    int cha2UnchangedCount() const { return cha2UnchangedCount_; }
    bool isLogging() const { return isLogging_; }
    bool hasAnySample() const { return hasAnySample_; }
    bool loadApplied() const { return loadApplied_; }
    bool plotHasLoad() const { return plotHasLoad_; }
    // Names the recording the container holds: it changes whenever the logged data is
    // replaced or discarded (every start of a recording, reset and clear), never otherwise,
    // and no two recordings of the process share it. What is remembered of one recording
    // (an upload, an analysis, the coach's edits) carries it, so that it never lands on the
    // recording that took its place.
    std::uint64_t recordingNumber() const { return recordingNumber_; }
    // Whether the recording the container holds was saved to the cloud.
    bool savedToCloud() const { return savedRecording_ == recordingNumber_; }
    // Marks the named recording saved (and notifies) while the container still holds it; an
    // upload that ends after another recording took its place marks nothing. Whether it
    // marked.
    bool markSavedToCloud(std::uint64_t recording);

  signals:
    void changed();
    void containerWasResetStream();
    void loggingChangedStream(bool isLogging);
    void last10SamplesUpdated();
    // The second plate of a dual plate stopped sending and the recording was stopped; the
    // owner shows rightPlateDisconnectedTitle / rightPlateDisconnectedMessage.
    void rightPlateDisconnected();
    // The recording reached recordingLimitSec and was stopped.
    void recordingLimitReached();
    void addFailed(const QString& message);

  private:
    enum class Event : std::uint8_t {
        containerWasReset,
        loggingStarted,
        loggingStopped,
        last10SamplesUpdated,
        rightPlateDisconnected,
        recordingLimitReached,
        addFailed,
    };
    struct PendingEvent {
        Event event;
        std::uint64_t repeat = 1;
        QString message;
    };

    // Each returns whether listeners of changed() should hear of the sample.
    bool addSample(const ForceSample& sample, const std::shared_ptr<const Device>& device);
    ForceSample applyOffsets(const ForceSample& sample, const Device& device) const;
    bool logSample(const ForceSample& stored, const std::shared_ptr<const Device>& device);
    double nextTimeStamp(const Device& device);
    void checkCha2StillConnected(const std::optional<ForceValue>& cha2, const Device& device);
    void rezeroRecentSamples(double deltaCha1, double deltaCha2,
                             const std::array<double, loadCellCount>& deltaCells);
    void setOffsets(double cha1, double cha2, const std::array<double, loadCellCount>& cells);
    void tareChannels();
    void tareLoadCells(std::array<double, loadCellCount>& cells) const;
    void reportFailure(const std::string& message);

    void queue(Event event, QString message = {});
    void deliverPendingEvents();

    Clock& clock_;

    std::shared_ptr<const Device> loggedDevice_;
    std::shared_ptr<const Device> lastSampleDevice_;
    std::vector<ForceSample> loggedSamples_;
    SampleBuffer last10Samples_{10};
    SampleBuffer last100Samples_{100};
    SampleBuffer plotSamples_;
    std::vector<ForceSample> downsampledLoggedSamples_;

    double offsetCha1_ = 0.0;
    double offsetCha2_ = 0.0;
    std::array<double, loadCellCount> loadCellOffsets_{};
    std::optional<QDateTime> loggingStartTime_;
    int cha2UnchangedCount_ = 0;
    bool isLogging_ = false;
    bool hasAnySample_ = false;
    std::uint64_t recordingNumber_ = 1;
    // The recording last saved to the cloud.
    std::optional<std::uint64_t> savedRecording_;
    bool loadApplied_ = false;
    bool plotHasLoad_ = false;

    std::string lastFailure_;
    // The last answer of isForceStable() that was logged; it is asked many times a second.
    mutable std::optional<bool> loggedStability_;
    std::vector<PendingEvent> pendingEvents_;
    bool deliveryPosted_ = false;
};

}  // namespace vg
