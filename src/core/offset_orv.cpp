/*
 * Writes an offset as text, both components in shortest round-trip form.
 */
#include "core/offset_orv.h"

#include "core/number_format.h"

namespace vg {

std::string OffsetOrv::toString() const {
    return "OffsetOrv(" + formatShortest(dx_) + ", " + formatShortest(dy_) + ")";
}

}  // namespace vg
