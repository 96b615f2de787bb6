/*
 * Takes force samples from a device, subtracts the tare offsets, and keeps the results in two
 * short lists of recent samples and, while a recording runs, in the growing recording and its plot
 * data. A sample is corrected, then stamped, then put in the recent lists and only then logged,
 * because the logging step reads those lists. changed() is emitted directly, while the other
 * notifications wait in a list that the event loop delivers in order, after the current call has
 * returned. Tare and the stability check work on the recent lists, the sample rate and CSV queries
 * on the recording. No lock guards this state, so calls must not overlap across threads.
 */
#include "device/force_data_container.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>

#include "core/csv_export_utils.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "core/memory_pages.h"
#include "core/number_format.h"
#include "core/text.h"
#include "device/data_container_calcs_extension.h"
#include "device/force_data_downsampler.h"

namespace vg {
namespace {

constexpr const char* kForceDataContainerComponent = "ForceDataContainer";
constexpr auto kTareSettleTime = std::chrono::milliseconds(100);
constexpr double kTareThresholdKg = 0.1;
// Once the longer recent list holds this many samples, isForceStable() judges by it; below that it
// uses the short one.
constexpr std::size_t kLargeStabilityWindow = 50;
constexpr double kLargeLoadNewtons = 50.0;
// An upper bound on samples, not steps: 100 samples give 99 time steps.
constexpr std::size_t kRateEstimateSamples = 100;
constexpr std::size_t kMinSamplesForRateEstimate = 10;
// The rates the devices run at (960, 480 and 240 Hz are steps of the plates' converter) and
// other common ones, in rising order: on equal distance the lower wins.
constexpr std::array<double, 10> kCommonRates = {60, 100, 120, 200, 240, 250, 480, 500, 960, 1000};

// The magnitude counts, so a pull registers as load just like a push; a force exactly at the
// threshold does not.
bool isLoad(const ForceSample& sample) {
    return std::abs(sample.totalForceNewton().newtons()) > ForceDataContainer::loadThresholdNewtons;
}

double cha2OrZero(const ForceSample& sample) {
    return sample.forceChan2() ? sample.forceChan2()->newtons() : 0.0;
}

// The same sample with each channel and load cell moved by the given amounts.
ForceSample shifted(const ForceSample& sample, double deltaCha1, double deltaCha2,
                    std::span<const double> deltaCells) {
    std::optional<double> cha2;
    // A missing channel 2 stays missing instead of becoming a shifted zero, so the number of
    // channels in a sample does not change.
    if (sample.forceChan2())
        cha2 = sample.forceChan2()->newtons() + deltaCha2;
    std::optional<LoadCells> cells;
    if (const auto& raw = sample.loadCellValues()) {
        std::array<double, LoadCells::capacity> values{};
        for (std::size_t k = 0; k < raw->size(); ++k)
            values[k] = (*raw)[k] + (k < deltaCells.size() ? deltaCells[k] : 0.0);
        // Only the cells the sample really carried are passed on; the unused end of the array must
        // not appear as extra cells reading 0.
        cells = LoadCells(std::span<const double>(values.data(), raw->size()));
    }
    return ForceSample(sample.forceChan1().newtons() + deltaCha1, cha2, cells,
                       sample.sampleTimeSec());
}

std::string formatOffsets(std::span<const double> offsets) {
    std::vector<std::string> parts;
    for (double offset : offsets)
        parts.push_back(formatFixed(offset, 3));
    return join(parts, ", ");
}

// Early Harnex units (serials NORDIC01 to NORDIC07) report channel 2 with the opposite sign.
bool hasInvertedChannel2(const Device& device) {
    const std::string& serial = device.serialNumber;
    // The length is tested first, so reading the eighth character is within bounds and a longer
    // serial such as NORDIC012 does not match.
    return serial.size() == 8 && serial.starts_with("NORDIC0") && serial[7] >= '1' &&
           serial[7] <= '7';
}

// Room for a whole recording up front: no reallocation (and no doubled memory) while samples
// arrive, and its pages in memory before the first sample, so that the sample path takes no
// page faults. Large pages keep that to a few milliseconds for five minutes of a dual plate
// (4-KB pages one by one took hundreds); a room kept from the previous recording has them
// already.
void reserveWholeRecording(std::vector<ForceSample>& samples, double fs) {
    // The 2 extra places are the sample at time 0 and the one past the limit that ends the
    // recording. With a limit of 1 s at 4 Hz, the samples at 0, 0.25, 0.5, 0.75, 1.0 and 1.25 s
    // need 4 + 2 = 6 places.
    const std::size_t wanted =
        static_cast<std::size_t>(std::ceil(ForceDataContainer::recordingLimitSec * fs)) + 2;
    if (samples.capacity() >= wanted)
        return;
    samples.reserve(wanted);
    // Taken after reserve(), which may move the buffer. The range starts behind the last element,
    // so writing to its pages cannot touch a stored sample.
    void* room = samples.data() + samples.size();
    const std::size_t bytes = (samples.capacity() - samples.size()) * sizeof(ForceSample);
    memory_pages::preferLargePages(room, bytes);
    memory_pages::faultIn(room, bytes);
}

}  // namespace

ForceDataContainer::ForceDataContainer(Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock) {}

ForceDataContainer::~ForceDataContainer() = default;

// ---- adding samples ----------------------------------------------------------------------

void ForceDataContainer::add(const ForceSample& sample,
                             const std::shared_ptr<const Device>& device) noexcept {
    // A single sample goes through as a batch of one, so it gets the same failure handling and
    // notifications.
    addBatch(std::span<const ForceSample>(&sample, 1), device);
}

// Each sample has its own try block, so one that fails is reported and the rest of the batch still
// goes in. However many samples arrive, the batch queues one last10SamplesUpdated and emits
// changed() here at most once. As the method is noexcept, an exception that escaped it would end
// the program.
void ForceDataContainer::addBatch(std::span<const ForceSample> samples,
                                  const std::shared_ptr<const Device>& device) noexcept {
    bool stored = false;
    bool notify = false;
    for (const ForceSample& sample : samples) {
        try {
            // addSample() must stand left of the ||. The other way round, the first sample that
            // returns true would keep all later ones of the batch from being added.
            notify = addSample(sample, device) || notify;
            stored = true;
        } catch (const std::exception& e) {
            reportFailure(std::string("Failed to add a sample: ") + e.what());
        } catch (...) {
            reportFailure("Failed to add a sample: unknown error");
        }
    }
    if (stored)
        queue(Event::last10SamplesUpdated);
    if (!notify)
        return;
    // Directly connected listeners run inside the emit, so their exceptions arrive here.
    try {
        emit changed();
    } catch (const std::exception& e) {
        reportFailure(std::string("A listener failed: ") + e.what());
    } catch (...) {
        reportFailure("A listener failed");
    }
}

// Returns whether listeners need changed(): the sending device is another one than before, or the
// plot data changed. Throws on a null device, which addBatch() turns into a reported failure.
bool ForceDataContainer::addSample(const ForceSample& sample,
                                   const std::shared_ptr<const Device>& device) {
    if (!device)
        throw ArgumentError("a sample needs the device that sent it");
    bool notify = false;
    // Compares the pointers, not the serials, so a new object for the same device also counts as a
    // change.
    if (device != lastSampleDevice_) {
        lastSampleDevice_ = device;
        notify = true;
    }

    ForceSample stored = applyOffsets(sample, *device);
    // A sample is stamped before it enters the recent lists, so that they show the same time
    // as the logged copy.
    const bool logging = isLogging_;
    const bool timeable = device->hasLastSentSampleRate();
    // Must come before logSample(), since the time is derived from the last sample already in the
    // recording.
    if (logging && timeable)
        stored.setSampleTimeSec(nextTimeStamp(*device));

    // Must come before logSample(): the plot update and the channel 2 watchdog both read the short
    // list and expect this sample in it.
    last10Samples_.push(stored);
    last100Samples_.push(stored);

    if (logging) {
        if (timeable) {
            notify = logSample(stored, device) || notify;
        } else {
            // Set before stopLogging(), which copies this device for the finished recording. The
            // failure is queued first as well, so listeners hear the reason before the stop.
            loggedDevice_ = device;
            reportFailure("No sample rate was sent to " + device->serialNumber +
                          ": its samples cannot be timed, logging stopped");
            stopLogging();
        }
    }
    return notify;
}

ForceSample ForceDataContainer::applyOffsets(const ForceSample& sample,
                                             const Device& device) const {
    std::optional<double> cha2;
    if (sample.forceChan2()) {
        const double incoming = sample.forceChan2()->newtons();
        // The sign is corrected before the offset is subtracted, so the offset always belongs to
        // the corrected value. With offset 2, a reading of -12 from NORDIC03 becomes 12 - 2 = 10.
        cha2 = (hasInvertedChannel2(device) ? -incoming : incoming) - offsetCha2_;
    }
    std::optional<LoadCells> cells;
    if (const auto& raw = sample.loadCellValues()) {
        std::array<double, LoadCells::capacity> values{};
        for (std::size_t k = 0; k < raw->size(); ++k)
            values[k] = (*raw)[k] - loadCellOffsets_[k];
        cells = LoadCells(std::span<const double>(values.data(), raw->size()));
    }
    return ForceSample(sample.forceChan1().newtons() - offsetCha1_, cha2, cells,
                       sample.sampleTimeSec());
}

// Times come from counting samples, not from their arrival, so samples that arrive in bursts are
// still evenly spaced. At 480 Hz they run 0, 0.00208, 0.00417 s and so on. The first sample of a
// recording also fixes its wall-clock start.
double ForceDataContainer::nextTimeStamp(const Device& device) {
    if (loggedSamples_.empty()) {
        loggingStartTime_ = clock_.now();
        return 0.0;
    }
    const double previous = loggedSamples_.back().sampleTimeSec().value_or(0.0);
    return previous + 1.0 / device.lastSentSampleRate().actualFs();
}

bool ForceDataContainer::logSample(const ForceSample& stored,
                                   const std::shared_ptr<const Device>& device) {
    // The recording takes on the device of its latest sample, so its rate and type are those used
    // later for analysis and export.
    if (loggedDevice_ != device)
        loggedDevice_ = device;
    loggedSamples_.push_back(stored);
    if (!loadApplied_ && isLoad(stored))
        loadApplied_ = true;

    const bool plotChanged = ForceDataDownsampler::storeLastXSecondsOfDataAndDownsample(
        last10Samples_.samples(), plotSamples_, loggedSamples_);
    // The plot is scanned for load only when its contents changed, not with each sample. Unlike
    // loadApplied_, this flag goes back to false once the load has left the plotted stretch.
    if (plotChanged)
        plotHasLoad_ = std::ranges::any_of(plotSamples_.samples(), isLoad);
    hasAnySample_ = true;

    checkCha2StillConnected(stored.forceChan2(), *device);
    // The watchdog may have ended the recording already; one stop is enough.
    if (isLogging_ && stored.sampleTimeSec().value_or(0.0) > recordingLimitSec) {
        // The sample past the limit is already stored at this point. Listeners get loggingStopped
        // before recordingLimitReached.
        stopLogging();
        queue(Event::recordingLimitReached);
    }
    return plotChanged;
}

// A dual plate whose second plate is unplugged either stops sending channel 2 or keeps
// repeating its last value; either way the recording would be lopsided, so it stops.
void ForceDataContainer::checkCha2StillConnected(const std::optional<ForceValue>& cha2,
                                                 const Device& device) {
    // Applies just to a real plate whose metadata reports a second one; for other devices a
    // constant or absent channel 2 is no sign of a lost plate.
    if (device.isSimulated || device.deviceType != DeviceType::plate || !device.metaData ||
        !device.metaData->anotherConnected)
        return;
    if (cha2 == last10Samples_.front().forceChan2())
        ++cha2UnchangedCount_;
    else
        cha2UnchangedCount_ = 0;
    // A missing channel 2 ends the recording at once, an unchanged value only when the count
    // reaches the limit. One differing value sets the count back to 0, so a plate that briefly
    // repeats itself is not cut off.
    if (cha2UnchangedCount_ < cha2UnchangedLimit && cha2)
        return;
    DebugLog::write(kForceDataContainerComponent,
                    "Second plate of " + device.serialNumber + " stopped sending; logging stopped");
    stopLogging();
    queue(Event::rightPlateDisconnected);
}

// ---- recording ----------------------------------------------------------------------------

void ForceDataContainer::startLogging(std::shared_ptr<const Device> device) {
    // Both checks come before any state changes, so a refused start leaves the previous recording
    // as it was.
    if (!device)
        throw ArgumentError("Logging needs a device");
    if (!device->hasLastSentSampleRate())
        throw StateError("No sample rate was sent to " + device->serialNumber +
                         ", so its samples cannot be timed");
    // The previous recording's room is kept for this one: its pages are already in memory,
    // so a second recording takes no page faults on the sample path.
    std::vector<ForceSample> room = std::move(loggedSamples_);
    // The old buffer has been moved out before this call, because reset() would otherwise free it
    // when no recording is running. The reset also queues containerWasReset ahead of
    // loggingStarted.
    reset();
    isLogging_ = true;
    loggedDevice_ = std::move(device);
    // clear() drops the old samples but keeps the capacity, which is what lets
    // reserveWholeRecording() return early.
    room.clear();
    loggedSamples_ = std::move(room);
    reserveWholeRecording(loggedSamples_, loggedDevice_->lastSentSampleRate().actualFs());
    DebugLog::write(kForceDataContainerComponent, "startLogging()");
    queue(Event::loggingStarted);
    emit changed();
}

void ForceDataContainer::stopLogging() {
    // Cleared first, so that logSample() sees the stop and does not stop a second time, and
    // listeners of changed() find logging off.
    isLogging_ = false;
    // The recording keeps its device as it was while it was timed. The device itself lives on
    // with the connection, and a rate sent to it afterwards (the 120 Hz that choosing centre of
    // pressure or movement asks of a plate) belongs to the next recording: read through the
    // shared device, it would make every later analysis of this one run at the wrong rate.
    if (loggedDevice_)
        loggedDevice_ = std::make_shared<const Device>(*loggedDevice_);
    queue(Event::loggingStopped);
    // Done before changed() is emitted, so that its listeners already see the finished reduced
    // copy. The full recording stays in place.
    downsampledLoggedSamples_ = ForceDataDownsampler::downsampleAfterLogging(loggedSamples_);
    emit changed();
}

// Empties the recent lists as well as the recording. The tare offsets stay, so a new recording
// starts with the zero set before it.
void ForceDataContainer::reset() {
    last10Samples_.clear();
    last100Samples_.clear();
    clearLoggedData();
    emit changed();
}

// Drops the recorded data but leaves the recent lists alone. A running recording goes on: with no
// samples logged, the next one gets time 0 and sets a new start time.
void ForceDataContainer::clearLoggedData() {
    cha2UnchangedCount_ = 0;
    loggingStartTime_.reset();
    if (isLogging_)
        loggedSamples_.clear();  // keeps the room reserved for the running recording
    else
        std::vector<ForceSample>().swap(loggedSamples_);
    plotSamples_.clear();
    std::vector<ForceSample>().swap(downsampledLoggedSamples_);
    loadApplied_ = false;
    plotHasLoad_ = false;
    queue(Event::containerWasReset);
    hasAnySample_ = false;
    // A new number makes a late markSavedToCloud() for the dropped recording fail.
    ++recordingNumber_;
    // Forgetting the last message lets the same failure be reported again for the next recording.
    lastFailure_.clear();
    emit changed();
}

// The caller passes the number the recording had when its upload began. If recording 3 is cleared
// during the upload, the number is now 4 and the call with 3 returns false, so the new data is not
// marked as saved.
bool ForceDataContainer::markSavedToCloud(std::uint64_t recording) {
    if (recording != recordingNumber_)
        return false;
    savedRecording_ = recording;
    emit changed();
    return true;
}

// ---- tare ---------------------------------------------------------------------------------

void ForceDataContainer::tare() {
    double cha1 = offsetCha1_;
    double cha2 = offsetCha2_;
    const std::span<const ForceSample> recent = last10Samples_.samples();
    if (recent.empty()) {
        DebugLog::write(kForceDataContainerComponent, "Tare: no samples, offsets kept");
    } else {
        // The new offset is the mean raw value. With offset 2 and stored values averaging 3, the
        // raw mean is 5; offset 5 then brings the recent samples to an average of 0.
        double sum1 = 0.0;
        double sum2 = 0.0;
        for (const ForceSample& s : recent) {
            sum1 += s.forceChan1().newtons() + offsetCha1_;
            // A missing channel 2 counts as a stored 0, so for a device with one channel the mean
            // comes out as the present offset, which is thereby kept.
            sum2 += cha2OrZero(s) + offsetCha2_;
        }
        cha1 = sum1 / static_cast<double>(recent.size());
        cha2 = sum2 / static_cast<double>(recent.size());
        DebugLog::write(kForceDataContainerComponent, "Tare: offsetCha1 " + formatFixed(cha1, 3) +
                                                          " N, offsetCha2 " + formatFixed(cha2, 3) +
                                                          " N");
    }
    // Starts from the present offsets, since tareLoadCells() leaves the array untouched when no
    // recent sample carries load cells.
    std::array<double, loadCellCount> cells = loadCellOffsets_;
    tareLoadCells(cells);
    setOffsets(cha1, cha2, cells);
    emit changed();
}

// The mean raw value of each load cell over the recent samples that carry load cells; a
// cell none of them has gets 0.
void ForceDataContainer::tareLoadCells(std::array<double, loadCellCount>& cells) const {
    std::array<double, loadCellCount> sums{};
    std::array<bool, loadCellCount> seen{};
    std::size_t samplesWithCells = 0;
    for (const ForceSample& s : last10Samples_.samples()) {
        const std::optional<LoadCells> values = s.loadCellValues();
        if (!values)
            continue;
        ++samplesWithCells;
        // The bound keeps the index inside the fixed arrays if a sample carries more cells than
        // there are offsets.
        for (std::size_t k = 0; k < std::min(values->size(), loadCellCount); ++k) {
            sums[k] += (*values)[k] + loadCellOffsets_[k];
            seen[k] = true;
        }
    }
    if (samplesWithCells == 0) {
        DebugLog::write(kForceDataContainerComponent,
                        "Tare: no load-cell data, load-cell offsets kept");
        return;
    }
    for (std::size_t k = 0; k < loadCellCount; ++k)
        cells[k] = seen[k] ? sums[k] / static_cast<double>(samplesWithCells) : 0.0;
    DebugLog::write(kForceDataContainerComponent,
                    "Tare: load-cell offsets " + formatOffsets(cells));
}

// Removes the zero point: the recent samples return to their values without offsets. Already
// logged samples keep the offsets they were recorded with.
void ForceDataContainer::tareResetAtZero() {
    setOffsets(0.0, 0.0, {});
    emit changed();
}

// The recent samples always carry the current offsets: when the offsets change, they move by
// the difference. Tare reads raw values back as stored value + current offset, so a second
// tare before new samples arrive (or a tare after tareResetAtZero) stays right.
void ForceDataContainer::setOffsets(double cha1, double cha2,
                                    const std::array<double, loadCellCount>& cells) {
    std::array<double, loadCellCount> deltaCells{};
    // Old minus new, because the stored value is raw minus offset. Going from offset 2 to 5 gives
    // -3, which takes a stored 3 to 0.
    for (std::size_t k = 0; k < loadCellCount; ++k)
        deltaCells[k] = loadCellOffsets_[k] - cells[k];
    // The differences need the old offsets, so the samples are moved before the members are
    // overwritten. Only the two recent lists move; the recording and the plot data stay as logged.
    rezeroRecentSamples(offsetCha1_ - cha1, offsetCha2_ - cha2, deltaCells);
    offsetCha1_ = cha1;
    offsetCha2_ = cha2;
    loadCellOffsets_ = cells;
}

void ForceDataContainer::rezeroRecentSamples(double deltaCha1, double deltaCha2,
                                             const std::array<double, loadCellCount>& deltaCells) {
    const bool unchanged = deltaCha1 == 0.0 && deltaCha2 == 0.0 &&
                           std::ranges::all_of(deltaCells, [](double d) { return d == 0.0; });
    if (unchanged)
        return;
    // Each list holds its own copies, so both must be moved.
    for (SampleBuffer* buffer : {&last10Samples_, &last100Samples_}) {
        for (ForceSample& s : buffer->mutableSamples())
            s = shifted(s, deltaCha1, deltaCha2, deltaCells);
    }
}

// Waits first, so the answer rests on the samples present after the settle time. The container
// must still exist when the wait ends.
QCoro::Task<bool> ForceDataContainer::tareNeeded() {
    co_await clock_.sleepFor(kTareSettleTime);
    co_return tareNeededNow();
}

// Averages first and takes the magnitude afterwards, so noise around zero cancels out. A mean of
// -0.15 kg on either channel asks for a tare, one of exactly 0.1 kg does not. Without samples the
// answer is no.
bool ForceDataContainer::tareNeededNow() const {
    const std::span<const ForceSample> recent = last10Samples_.samples();
    if (recent.empty())
        return false;
    double sum1 = 0.0;
    double sum2 = 0.0;
    for (const ForceSample& s : recent) {
        sum1 += s.cha1(ForceUnit::kilogram);
        sum2 += s.cha2(ForceUnit::kilogram).value_or(0.0);
    }
    const auto n = static_cast<double>(recent.size());
    return std::abs(sum1 / n) > kTareThresholdKg || std::abs(sum2 / n) > kTareThresholdKg;
}

// ---- queries ------------------------------------------------------------------------------

ForceStability ForceDataContainer::isForceStable() const {
    const std::span<const ForceSample> window = last100Samples_.size() >= kLargeStabilityWindow
                                                    ? last100Samples_.samples()
                                                    : last10Samples_.samples();
    if (window.empty())
        return {};
    const double mean = DataContainerCalcsExtension::meanOfSamples(window);
    const double variance = DataContainerCalcsExtension::varianceOfSamples(window);
    bool stable = false;
    if (std::abs(mean) >= kLargeLoadNewtons) {
        // Guards the square root against a variance that is not positive.
        const double deviation = variance > 0.0 ? std::sqrt(variance) : 0.0;
        const double coefficientOfVariation = deviation / std::abs(mean) * 100.0;
        // At 50 N or more the variance limit is the stricter one: 4 means a deviation of 2 N,
        // which is 4 % at 50 N and less above. The percentage would start to matter if the
        // variance limit were raised beyond 6.25, a deviation of 2.5 N.
        stable = variance <= 4.0 && coefficientOfVariation < 5.0;
    } else {
        stable = variance <= 2.0;
    }
    // Logs only when the verdict changes, so frequent polling does not flood the log. The
    // remembered verdict has no influence on the result.
    if (loggedStability_ != stable) {
        loggedStability_ = stable;
        DebugLog::write(kForceDataContainerComponent,
                        "Force stability: variance " + formatFixed(variance, 3) + ", mean " +
                            formatFixed(mean, 1) + " N, " + (stable ? "stable" : "unstable") +
                            ", " + std::to_string(window.size()) + " samples");
    }
    return {stable, mean};
}

std::optional<double> ForceDataContainer::getEstimatedSampleRate() const {
    if (loggedSamples_.size() < kMinSamplesForRateEstimate)
        return std::nullopt;
    // Only the start of the recording is used, which keeps the cost the same for long recordings.
    const std::size_t count = std::min(loggedSamples_.size(), kRateEstimateSamples);
    double sum = 0.0;
    std::size_t steps = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const double step = loggedSamples_[i].sampleTimeSec().value_or(0.0) -
                            loggedSamples_[i - 1].sampleTimeSec().value_or(0.0);
        // Steps that do not advance are left out of both sum and count, so equal or missing times
        // cannot distort the mean or cause a division by zero.
        if (step > 0.0) {
            sum += step;
            ++steps;
        }
    }
    if (steps == 0)
        return std::nullopt;
    return snappedSampleRate(1.0 / (sum / static_cast<double>(steps)));
}

double ForceDataContainer::snappedSampleRate(double estimate) {
    double nearest = kCommonRates.front();
    for (double rate : kCommonRates) {
        if (std::abs(rate - estimate) < std::abs(nearest - estimate))
            nearest = rate;
    }
    if (std::abs(estimate - nearest) / nearest >= 0.05)
        return roundToDecimals(estimate, 1);
    return nearest;
}

std::optional<double> ForceDataContainer::recordingSampleRate() const {
    if (loggedSamples_.size() < kMinSamplesForRateEstimate)
        return std::nullopt;
    // The rate sent to the device is preferred over the estimate. After a stop it comes from the
    // copy made by stopLogging(), so later rate changes do not affect it.
    if (loggedDevice_ && loggedDevice_->hasLastSentSampleRate())
        return loggedDevice_->lastSentSampleRate().actualFs();
    return getEstimatedSampleRate();
}

// The first logged sample speaks for the whole recording; an empty one counts as one channel.
int ForceDataContainer::channelsInLoggedData() const {
    return !loggedSamples_.empty() && loggedSamples_.front().forceChan2() ? 2 : 1;
}

// Also decided by the first logged sample, which must carry at least four load cells.
bool ForceDataContainer::hasLoggedCopData() const {
    if (loggedSamples_.empty())
        return false;
    const auto& cells = loggedSamples_.front().loadCellValues();
    return cells && cells->size() >= 4;
}

namespace {

// The start of the recording as the CSV builders take it; the epoch when nothing was logged.
Date csvStartOf(const std::optional<QDateTime>& start) {
    return dateFromMillisecondsSinceEpoch(start ? start->toMSecsSinceEpoch() : 0);
}

QByteArray csvBytes(const std::string& text) {
    // Copies the bytes, so the result does not depend on the lifetime of the text.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QByteArray ForceDataContainer::toUint8ListForCsv(RawDataTimestampFormat timestampFormat) const {
    // The device type goes into the export, so a device is required here, unlike in the centre of
    // pressure export below.
    if (!loggedDevice_)
        throw StateError("No recording device");
    return csvBytes(CsvExportUtils::exportForceDataToCsv(
        channelsInLoggedData(), loggedDevice_->deviceType, loggedSamples_,
        csvStartOf(loggingStartTime_), timestampFormat));
}

QByteArray ForceDataContainer::toUint8ListForCopCsv(RawDataTimestampFormat timestampFormat) const {
    return csvBytes(CsvExportUtils::exportCopDataToCsv(
        loggedSamples_, csvStartOf(loggingStartTime_), timestampFormat));
}

// ---- failures and queued streams ----------------------------------------------------------

void ForceDataContainer::reportFailure(const std::string& message) {
    // Called from noexcept code, so nothing may escape. Only the latest message is remembered: two
    // different failures that alternate are reported each time.
    try {
        // A failure that repeats with every sample is reported once per recording.
        if (message == lastFailure_)
            return;
        lastFailure_ = message;
        DebugLog::write(kForceDataContainerComponent, message);
        queue(Event::addFailed, QString::fromStdString(message));
    } catch (...) {
        // Reporting must not fail the caller; nothing more can be done here.
    }
}

void ForceDataContainer::queue(Event event, QString message) {
    // Only neighbouring sample updates are merged, so their order relative to other events is
    // kept. Two updates, a stop and another update become three entries with repeats 2, 1 and 1.
    if (event == Event::last10SamplesUpdated && !pendingEvents_.empty() &&
        pendingEvents_.back().event == event) {
        ++pendingEvents_.back().repeat;
    } else {
        pendingEvents_.push_back({event, 1, std::move(message)});
    }
    // One posted call delivers everything that gathers until it runs, so a burst of events costs a
    // single trip through the event loop.
    if (!deliveryPosted_) {
        deliveryPosted_ = true;
        // With this object as context, Qt drops the call if the container is destroyed before it
        // runs.
        QMetaObject::invokeMethod(
            this, [this] { deliverPendingEvents(); }, Qt::QueuedConnection);
    }
}

void ForceDataContainer::deliverPendingEvents() {
    // The flag is cleared and the list swapped out before any listener runs. Events a listener
    // causes then go into the fresh list and post a new delivery, and the list being walked is not
    // changed.
    deliveryPosted_ = false;
    std::vector<PendingEvent> events;
    events.swap(pendingEvents_);
    for (const PendingEvent& pending : events) {
        // One try block per entry: a listener that throws ends the remaining repeats of that
        // entry, but the later entries are still delivered.
        try {
            for (std::uint64_t i = 0; i < pending.repeat; ++i) {
                switch (pending.event) {
                    case Event::containerWasReset:
                        emit containerWasResetStream();
                        break;
                    case Event::loggingStarted:
                        emit loggingChangedStream(true);
                        break;
                    case Event::loggingStopped:
                        emit loggingChangedStream(false);
                        break;
                    case Event::last10SamplesUpdated:
                        emit last10SamplesUpdated();
                        break;
                    case Event::rightPlateDisconnected:
                        emit rightPlateDisconnected();
                        break;
                    case Event::recordingLimitReached:
                        emit recordingLimitReached();
                        break;
                    case Event::addFailed:
                        emit addFailed(pending.message);
                        break;
                }
            }
        } catch (const std::exception& e) {
            DebugLog::write(kForceDataContainerComponent,
                            std::string("A listener failed: ") + e.what());
        } catch (...) {
            DebugLog::write(kForceDataContainerComponent, "A listener failed");
        }
    }
}

}  // namespace vg

#include "moc_force_data_container.cpp"
