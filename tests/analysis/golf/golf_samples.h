#pragma once

#include <vector>

#include "core/force_sample.h"
#include "synthetic/synthetic_golf.h"

namespace vg::test {

// The samples a dual plate would deliver for a synthetic golf recording: both channels, the
// sample time and, unless left out, the eight load cells.
inline std::vector<ForceSample> samplesOf(const synthetic::GolfRecording& recording,
                                          bool withLoadCells = true) {
    std::vector<ForceSample> samples;
    samples.reserve(recording.size());
    for (std::size_t i = 0; i < recording.size(); ++i) {
        std::optional<LoadCells> cells;
        if (withLoadCells)
            cells = LoadCells(std::span<const double>(recording.loadCells[i]));
        samples.emplace_back(recording.plate1[i], recording.plate2[i], cells, recording.time[i]);
    }
    return samples;
}

}  // namespace vg::test
