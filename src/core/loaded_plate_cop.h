#pragma once

#include <optional>

#include "core/force_sample.h"
#include "core/offset_orv.h"

namespace vg {

// The centre of pressure of one plate of a sample (plate 1 the left, cells 0–3; plate 2 the
// right, cells 4–7), only while the plate bears load. Below CopCoordinate::minimumLoadNewtons
// on its four cells a plate's position is a stand-in at its centre: nobody stands there, and
// a marker or a trace must not show it as a place.
inline std::optional<OffsetOrv> loadedPlateCop(const ForceSample& sample, bool leftPlate) {
    const std::size_t firstCell = leftPlate ? 0 : 4;
    const std::optional<CopCoordinate> cop = leftPlate ? sample.cha1Cop() : sample.cha2Cop();
    const std::optional<LoadCells> cells = sample.loadCellValues();
    if (!cop || !cells)
        return std::nullopt;
    double load = 0;
    for (std::size_t i = firstCell; i < firstCell + 4; ++i)
        load += (*cells)[i];
    if (!(load >= CopCoordinate::minimumLoadNewtons))
        return std::nullopt;
    return cop->position();
}

}  // namespace vg
