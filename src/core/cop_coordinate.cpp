/*
 * Turns four cell forces into a plate position by weighting.
 */
#include "core/cop_coordinate.h"

#include <array>

namespace vg {

OffsetOrv CopCoordinate::calculatePlateCOPMm(double f0, double f1, double f2, double f3) {
    static constexpr std::array<OffsetOrv, 4> cells{OffsetOrv{30, 40}, OffsetOrv{320, 40},
                                                    OffsetOrv{320, 460}, OffsetOrv{30, 460}};
    const double total = f0 + f1 + f2 + f3;
    // This also keeps zero and negative totals out of the division.
    if (total < minimumLoadNewtons)
        return plateCentre;
    const std::array<double, 4> forces{f0, f1, f2, f3};
    double x = 0;
    double y = 0;
    // Forces 300, 100, 0, 0 give x = (9000 + 32000) / 400 = 102.5 and y = 40.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        x += forces[i] * cells[i].dx();
        y += forces[i] * cells[i].dy();
    }
    return {x / total, y / total};
}

}  // namespace vg
