#pragma once

#include <optional>
#include <span>
#include <vector>

namespace vg {

// How well two force–time curves, each with its own time stamps, match.
class StatisticalUtils {
  public:
    // Coefficient of determination of curve 1 as a model of curve 2 after resampling both onto
    // a common grid over their overlapping span (100 to 1000 points), clamped to [0, 1].
    // Absent for empty or mismatched lists, spans that do not overlap, or a constant curve 2.
    // Times must ascend.
    static std::optional<double> calculateRSquared(std::span<const double> times1,
                                                   std::span<const double> values1,
                                                   std::span<const double> times2,
                                                   std::span<const double> values2);

    struct AlignedSeries {
        std::vector<double> series1;
        std::vector<double> series2;
    };
    static std::optional<AlignedSeries> alignTimeSeries(std::span<const double> times1,
                                                        std::span<const double> values1,
                                                        std::span<const double> times2,
                                                        std::span<const double> values2);

    // Linear interpolation onto the grid; values beyond the ends hold the end values.
    static std::optional<std::vector<double>> interpolate(std::span<const double> times,
                                                          std::span<const double> values,
                                                          std::span<const double> grid);
};

}  // namespace vg
