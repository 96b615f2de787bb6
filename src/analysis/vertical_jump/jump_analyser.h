#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/signal/data_frame.h"
#include "analysis/vertical_jump/jump_result.h"
#include "analysis/vertical_jump/timings.h"
#include "core/shared_enums.h"

namespace vg {

// The pre-filter applied to a recording before its trials are searched.
enum class FilterType { none };

// A detected jump that gave no result, and why.
struct DroppedJump {
    std::size_t index;   // the detected-jump index
    double takeoffTime;  // s, on the recording's clock
    std::string reason;  // the error of its processing
};

// Jump types chosen by the user, by detected-jump index (the "detected_jump_index" of a
// result map, counting every detected jump from 0, also those that gave no result).
using JumpTypeOverrides = std::map<std::int64_t, JumpType>;

// Analyses the vertical jumps of one recording: splits it into trials, finds the events of
// each jump and turns every jump into a result map. Built, loaded, parameterised and run
// once per analysis; it keeps nothing between analyses and shares no state with other
// analysers, so each thread may run its own. Frames are read-only and may be shared.
class JumpAnalyser {
  public:
    // Empty frame, 960 Hz, sj threshold 5 %, zero correction on, no jumps, no results.
    JumpAnalyser();

    // Stores the three settings and resets the pre-filter to none. When the loaded frame was
    // read from CSV bytes at another rate, it is read again at `sampleRate`, so that the
    // order of loadDataFromUint8List and setParameters does not matter: a recording is always
    // analysed on its own time axis. Throws ArgumentError (and changes nothing) when such a
    // re-read gets a rate that is not a positive number.
    void setParameters(bool zeroCorrection, double sampleRate, double sjThreshold);

    // Stores the frame; the plate count is 2 when it has plate-2 forces, else 1.
    void loadData(DataFrame frame);

    // Reads raw-force CSV bytes at the analyser's current sample rate and loads the frame
    // (see CSVHelper::loadDataFromUint8List for the form and its errors). A file that cannot
    // be read throws and loads nothing. The bytes are kept for a later change of rate.
    void loadDataFromUint8List(std::span<const std::uint8_t> bytes);
    void loadDataFromUint8List(std::string_view bytes);

    // Finds the trials (from `minPeakHeight` when given) and their jumps and processes each
    // jump, the type of jump i taken from jumpTypeOverrides[i] when present. Throws
    // StateError "No data loaded for analysis" for a frame without forces; exceptions of the
    // event detection reach the caller, while a jump whose processing fails is only left out
    // of the results (see analyzeJump). With no trial the results are empty and the jumps, their
    // count and the used peak height keep the values of the previous run.
    void runAnalysis(const std::optional<JumpTypeOverrides>& jumpTypeOverrides = std::nullopt,
                     std::optional<double> minPeakHeight = std::nullopt);

    // The result maps of the detected jumps in detection order, without those that failed;
    // stored as the results, the failed ones as droppedJumps(). Each map carries
    // "detected_jump_index", the jump's index among the detected jumps, by which overrides are
    // looked up.
    const std::vector<nlohmann::ordered_json>& analyzeAllJumps(
        const std::optional<JumpTypeOverrides>& jumpTypeOverrides);

    // The result map of detected jump `index`, or absent when that jump cannot be processed
    // or there is no such jump. A jump whose processing fails is left out alone, with the
    // debug line "[JumpAnalyser] jump <index> left out: <error>".
    std::optional<nlohmann::ordered_json> analyzeJump(std::size_t index,
                                                      std::optional<JumpType> override) const;

    // Whether result maps carry the graphs' series ("plot_data", "subplot_data"); on by
    // default. A caller that reads only the metrics turns them off and saves their building.
    void setWithSeries(bool withSeries) { withSeries_ = withSeries; }

    const DataFrame& data() const { return data_; }
    FilterType filterType() const { return filterType_; }
    double sampleRate() const { return sampleRate_; }
    // The peak threshold (N) at which the last trial of the last run with trials was found.
    std::optional<double> usedPeakHeight() const { return usedPeakHeight_; }
    double sjThreshold() const { return sjThreshold_; }
    bool zeroCorrection() const { return zeroCorrection_; }
    const std::vector<JumpResult>& jumpEvents() const { return jumpEvents_; }
    std::size_t jumpCount() const { return jumpCount_; }
    // Absent until the first run.
    const std::optional<std::vector<nlohmann::ordered_json>>& results() const { return results_; }
    // Hands the results of the last run over without copying them (empty before the first
    // run); results() is absent afterwards.
    std::vector<nlohmann::ordered_json> takeResults();
    // The detected jumps of the last run that gave no result, in index order.
    const std::vector<DroppedJump>& droppedJumps() const { return droppedJumps_; }
    bool singlePlate() const { return singlePlate_; }
    int plateCount() const { return plateCount_; }
    const Timings& timings() const { return timings_; }

  private:
    void setFrame(DataFrame frame);
    // The result of detected jump `index`, or absent with `failure` set to why.
    std::optional<nlohmann::ordered_json> processJumpAt(std::size_t index,
                                                        std::optional<JumpType> override,
                                                        std::string& failure) const;

    DataFrame data_ = DataFrame::empty();
    FilterType filterType_ = FilterType::none;
    double sampleRate_ = 960;
    std::optional<double> usedPeakHeight_;
    double sjThreshold_ = 5;
    bool zeroCorrection_ = true;
    bool withSeries_ = true;
    std::vector<JumpResult> jumpEvents_;
    std::size_t jumpCount_ = 0;
    std::optional<std::vector<nlohmann::ordered_json>> results_;
    std::vector<DroppedJump> droppedJumps_;
    bool singlePlate_ = false;
    int plateCount_ = 0;
    Timings timings_;
    // The CSV the frame was read from, and the rate it was read at; absent for a frame
    // loaded as it is.
    std::optional<std::string> csvBytes_;
    double csvRate_ = 0;
};

}  // namespace vg
