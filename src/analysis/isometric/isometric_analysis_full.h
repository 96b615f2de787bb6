#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>

namespace vg {

// The single entry of the isometric analysis: channel forces in, the analysis map out.
class IsometricAnalysisFull {
  public:
    // Finds the trials of the recording and measures every channel of each, in the advanced
    // mode (Savitzky-Golay smoothing, full metrics) or the basic one (moving average; onset
    // and peak only). Returns {"trials": [trial maps], "min_frc": minFrc}, "trials" empty when
    // no trial was found. Errors of the analysis (a sample rate below 480 Hz with a trial in
    // the recording, channels of different lengths) reach the caller unchanged.
    static nlohmann::ordered_json analyse(std::span<const double> channel1,
                                          std::optional<std::span<const double>> channel2,
                                          bool advanced, double minFrc, double sampleRate);
};

}  // namespace vg
