#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/signal/data_frame.h"
#include "synthetic/synthetic_jump.h"

// Frames for the jump analysis tests.
namespace vg::test {

using Values = std::vector<double>;

// The recording as the analysis receives it: its plate forces at its sample rate and times.
inline DataFrame frameOf(const synthetic::SyntheticRecording& r) {
    std::optional<FrameColumn> plate2;
    if (!r.fp2.empty())
        plate2 = FrameColumn(r.fp2);
    return DataFrame(r.fp1, plate2, r.sampleRate, r.time);
}

// Row of a time of the recording's clock.
inline std::size_t rowAt(const synthetic::SyntheticRecording& r, double time) {
    return static_cast<std::size_t>(std::lround(time * r.sampleRate));
}

// A frame of ready columns: times, plate 1 and optionally plate 2 (total = their sum).
inline DataFrame framed(Values time, Values fp1, std::optional<Values> fp2 = std::nullopt,
                        double fs = 1000) {
    std::optional<FrameColumn> plate2;
    if (fp2)
        plate2 = FrameColumn(std::move(*fp2));
    return DataFrame(std::move(fp1), plate2, fs, FrameColumn(std::move(time)));
}

}  // namespace vg::test
