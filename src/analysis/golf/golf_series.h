#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/golf_swing_result.h"

namespace vg {

// One coordinate of a plate's centre of pressure per sample (mm), a sample without a position
// left empty; absent as a whole when the recording has no positions.
using MaybeCoordinates = std::optional<std::span<const std::optional<double>>>;

// The plates' centre-of-pressure series of a whole recording (mm, each plate in its own
// frame), one entry per sample.
struct GolfCopSeries {
    GolfOptionalSeries plate1X;
    GolfOptionalSeries plate1Y;
    GolfOptionalSeries plate2X;
    GolfOptionalSeries plate2Y;
};

// The series of a two-plate recording the swing detection reads, one entry per sample in
// recording order: time (s), total, plate-1 (left) and plate-2 (right) force (N), and the
// centre-of-pressure series when the recording has positions.
struct GolfRecordingSeries {
    std::vector<double> time;
    std::vector<double> totalForce;
    std::vector<double> plate1Force;
    std::vector<double> plate2Force;
    std::optional<GolfCopSeries> cop;

    std::size_t size() const { return totalForce.size(); }
    // Throws ArgumentError unless every series has the same number of samples.
    void checkLengths() const;
};

}  // namespace vg
