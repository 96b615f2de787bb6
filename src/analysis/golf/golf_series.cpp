/*
 * Verifies that the series of a recording can be indexed together. The total force sets the
 * expected length, and the first series that differs is named in the error.
 */
#include "analysis/golf/golf_series.h"

#include <string>

#include "core/errors.h"

namespace vg {
namespace {

void checkLength(std::size_t actual, std::size_t expected, const char* name) {
    if (actual != expected) {
        throw ArgumentError(std::string("Golf swing analysis: the ") + name + " series has " +
                            std::to_string(actual) + " samples, the total force " +
                            std::to_string(expected));
    }
}

}  // namespace

// The swing analysis calls this before it cuts windows from the series, since those cuts do not
// check bounds themselves.
void GolfRecordingSeries::checkLengths() const {
    const std::size_t n = size();
    checkLength(time.size(), n, "time");
    checkLength(plate1Force.size(), n, "plate-1 force");
    checkLength(plate2Force.size(), n, "plate-2 force");
    // A recording without positions is valid, so these four are compared only when present.
    if (cop) {
        checkLength(cop->plate1X.size(), n, "plate-1 x");
        checkLength(cop->plate1Y.size(), n, "plate-1 y");
        checkLength(cop->plate2X.size(), n, "plate-2 x");
        checkLength(cop->plate2Y.size(), n, "plate-2 y");
    }
}

}  // namespace vg
