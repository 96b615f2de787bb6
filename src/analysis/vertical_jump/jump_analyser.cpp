/*
 * Takes one recording through trial search, event detection and per-jump processing, and keeps the
 * outcome in members for later reading. Both ways of loading end in setFrame, which also derives
 * the plate count the processing needs. runAnalysis hands the frame to createTrialList, the trials
 * to EventDetector and the detected jumps to analyzeAllJumps, which goes through processJumpAt to
 * JumpProcessor. A frame has to be loaded before a run, and a run has to have detected jumps
 * before analyzeJump can give a result.
 */
#include "analysis/vertical_jump/jump_analyser.h"

#include <chrono>
#include <exception>
#include <utility>

#include "analysis/signal/csv_helper.h"
#include "analysis/vertical_jump/event_detector.h"
#include "analysis/vertical_jump/jump_processor.h"
#include "analysis/vertical_jump/trial_detection.h"
#include "core/debug_log.h"
#include "core/errors.h"

namespace vg {

using nlohmann::ordered_json;

namespace {

// Whole milliseconds since a start, restarted on every lap.
class Stopwatch {
  public:
    // The clock is read once per lap, so no time falls between two laps. Fractions are cut off:
    // two laps of 1.9 ms give 1 and 1, so laps can add up to less than the whole.
    std::int64_t lap() {
        const auto now = std::chrono::steady_clock::now();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - started_).count();
        started_ = now;
        return elapsed;
    }

  private:
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace

JumpAnalyser::JumpAnalyser() = default;

void JumpAnalyser::setParameters(bool zeroCorrection, double sampleRate, double sjThreshold) {
    // The re-read comes before any setting is stored, so an exception from it leaves the analyser
    // as it was. A frame given to loadData has no bytes here and is kept at any rate.
    if (csvBytes_ && sampleRate != csvRate_) {
        // The frame's time axis belongs to the rate it was read at.
        DataFrame frame = CSVHelper::loadDataFromUint8List(*csvBytes_, sampleRate);
        setFrame(std::move(frame));
        csvRate_ = sampleRate;
    }
    zeroCorrection_ = zeroCorrection;
    sampleRate_ = sampleRate;
    sjThreshold_ = sjThreshold;
    filterType_ = FilterType::none;
}

void JumpAnalyser::loadData(DataFrame frame) {
    setFrame(std::move(frame));
    // Without this, a later setParameters at another rate would replace the new frame with the
    // older CSV.
    csvBytes_.reset();
}

void JumpAnalyser::loadDataFromUint8List(std::span<const std::uint8_t> bytes) {
    loadDataFromUint8List(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void JumpAnalyser::loadDataFromUint8List(std::string_view bytes) {
    // Parsed into a local first: if this throws, the previous frame, its bytes and its rate still
    // belong together.
    DataFrame frame = CSVHelper::loadDataFromUint8List(bytes, sampleRate_);
    setFrame(std::move(frame));
    csvBytes_ = std::string(bytes);
    csvRate_ = sampleRate_;
}

void JumpAnalyser::setFrame(DataFrame frame) {
    data_ = std::move(frame);
    // Any channel amount other than 2 is handled as a single plate.
    plateCount_ = data_.channelAmount() == 2 ? 2 : 1;
    singlePlate_ = plateCount_ != 2;
}

void JumpAnalyser::runAnalysis(const std::optional<JumpTypeOverrides>& jumpTypeOverrides,
                               std::optional<double> minPeakHeight) {
    if (data_.totalForce().empty())
        throw StateError("No data loaded for analysis");

    Stopwatch stopwatch;
    timings_ = Timings{};
    timings_.weightDetectionMs = stopwatch.lap();
    const DataFrame& working = data_;  // FilterType::none
    timings_.filteringMs = stopwatch.lap();

    std::optional<std::vector<Trial>> trials = createTrialList(working, minPeakHeight, sampleRate_);
    if (!trials) {
        // An empty list, not an absent one, so results() shows that a run took place.
        results_.emplace();
        droppedJumps_.clear();
        return;
    }
    // back() needs at least one trial, so a list that is present must not be empty.
    usedPeakHeight_ = trials->back().usedPeakHeight;
    timings_.trialCreationMs = stopwatch.lap();

    std::vector<JumpResult> events =
        EventDetector::detectEvents(zeroCorrection_, singlePlate_, *trials, sampleRate_);
    timings_.eventDetectionMs = stopwatch.lap();

    // Stored only after detection has returned: an exception there leaves the earlier jumps and
    // results in place.
    jumpEvents_ = std::move(events);
    jumpCount_ = jumpEvents_.size();
    analyzeAllJumps(jumpTypeOverrides);
    timings_.processJumpsMs = stopwatch.lap();
    timings_.totalAnalysisMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now() - timings_.startedAt)
                                   .count();
}

std::vector<ordered_json> JumpAnalyser::takeResults() {
    std::vector<ordered_json> taken = std::move(results_).value_or(std::vector<ordered_json>{});
    // A moved-from optional still counts as filled, so it has to be reset to become absent.
    results_.reset();
    return taken;
}

const std::vector<ordered_json>& JumpAnalyser::analyzeAllJumps(
    const std::optional<JumpTypeOverrides>& jumpTypeOverrides) {
    std::vector<ordered_json> results;
    std::vector<DroppedJump> dropped;
    for (std::size_t i = 0; i < jumpEvents_.size(); ++i) {
        std::optional<JumpType> override;
        if (jumpTypeOverrides) {
            const auto found = jumpTypeOverrides->find(static_cast<std::int64_t>(i));
            if (found != jumpTypeOverrides->end())
                override = found->second;
        }
        std::string failure;
        // With jumps 0, 1 and 2 of which 1 fails, the results hold jumps 0 and 2 at positions 0
        // and 1, and the dropped list holds index 1.
        if (std::optional<ordered_json> result = processJumpAt(i, override, failure))
            results.push_back(std::move(*result));
        else
            dropped.push_back({i, jumpEvents_[i].takeoffTime, std::move(failure)});
    }
    results_ = std::move(results);
    droppedJumps_ = std::move(dropped);
    return *results_;
}

std::optional<ordered_json> JumpAnalyser::analyzeJump(std::size_t index,
                                                      std::optional<JumpType> override) const {
    // processJumpAt indexes the jumps without a check, so the range is tested here.
    if (index >= jumpEvents_.size())
        return std::nullopt;
    // The reason reaches only the debug log; the stored results and dropped jumps stay unchanged.
    std::string failure;
    return processJumpAt(index, override, failure);
}

std::optional<ordered_json> JumpAnalyser::processJumpAt(std::size_t index,
                                                        std::optional<JumpType> override,
                                                        std::string& failure) const {
    // Only exceptions derived from std::exception count as a failed jump; others pass on to the
    // caller.
    try {
        ordered_json result =
            JumpProcessor::processJump(override, plateCount_, singlePlate_, jumpEvents_[index],
                                       sampleRate_, sjThreshold_, withSeries_);
        // The position in the result list differs from the jump's index after a failed jump;
        // overrides are keyed by the index, so every result carries it.
        result["detected_jump_index"] = static_cast<std::int64_t>(index);
        return result;
    } catch (const std::exception& error) {
        // A jump that cannot be measured is left out; the others keep their results.
        failure = error.what();
        DebugLog::write("JumpAnalyser", "jump " + std::to_string(index) + " left out: " + failure);
        return std::nullopt;
    }
}

}  // namespace vg
