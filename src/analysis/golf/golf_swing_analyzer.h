#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

#include "analysis/golf/detected_swing.h"
#include "analysis/golf/golf_series.h"
#include "core/date.h"
#include "core/force_sample.h"
#include "core/golf_swing_result.h"

namespace vg {

// The entry of the golf analysis: the samples of a dual-plate recording in, one
// GolfSwingResult per accepted swing out. Created for one run (live during a recording and
// once more after it); keeps nothing between runs. Runs on the caller's thread and writes its
// duration to the debug log.
class GolfSwingAnalyzer {
  public:
    // Stamps the results; the current time unless a test gives its own.
    using Clock = std::function<Date()>;

    // Throws ArgumentError unless the sample rate is a positive number.
    explicit GolfSwingAnalyzer(double sampleRate, Clock clock = {});

    // The swings in recording order; empty for no samples or no swing. The load cells of the
    // samples give the plates' centres of pressure; without any, torque takes centred feet
    // and the centre-of-pressure metrics and series stay absent.
    std::vector<GolfSwingResult> analyzeSwings(std::span<const ForceSample> samples) const;

    // The plain series the detection reads: sample time (0 when missing), total, plate-1 and
    // plate-2 force (0 without a second channel) in newtons, and the plates' centres of
    // pressure when any sample has one.
    static GolfRecordingSeries seriesOf(std::span<const ForceSample> samples);

  private:
    GolfSwingResult mapToResult(const DetectedSwing& swing) const;

    double sampleRate_;
    Clock clock_;
};

// One call for tools and scripts: the stored form of every swing of the samples (a JSON list,
// see GolfSwingResult::toJson). Throws ArgumentError for a sample rate that is not positive.
nlohmann::ordered_json analyzeGolfSwingsToJson(std::span<const ForceSample> samples,
                                               double sampleRate);

// The same for plate forces without time stamps or load cells (a raw-force CSV): sample i is
// stamped i / sampleRate. Throws ArgumentError when the plates differ in length.
nlohmann::ordered_json analyzeGolfSwingsToJson(std::span<const double> plate1,
                                               std::span<const double> plate2, double sampleRate);

}  // namespace vg
