#pragma once

#include <QString>

#include "core/number_format.h"

namespace vg {

// A number as every screen shows it: fixed-point with `decimals` places, and no sign on a value
// that rounds to zero. Files keep their own formatting (formatFixed).
inline QString displayNumber(double value, int decimals) {
    return QString::fromStdString(formatForDisplay(value, decimals));
}

}  // namespace vg
