#pragma once

#include <array>

namespace vg {

// One smoothed reading of a plate's four load cells, in raw ADC counts (channels 1 to 4), as
// it stood when the frame was made.
struct StadexAdcFrame {
    std::array<double, 4> values{};
};

}  // namespace vg
