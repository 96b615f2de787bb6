#pragma once

#include <QFont>

namespace vg {

// The font `factor` times as large, in the unit it was given in: the theme sets pixel sizes,
// whose fonts have no point size to scale (Qt refuses a point size of 0 or less).
QFont scaledFont(QFont font, double factor);

}  // namespace vg
