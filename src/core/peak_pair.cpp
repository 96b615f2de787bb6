/*
 * Renders a peak pair as one line of text, with its five numbers in declaration order, each
 * written through formatShortest.
 */
#include "core/peak_pair.h"

#include "core/number_format.h"

namespace vg {

std::string PeakPair::toString() const {
    return "PeakPair(startTime: " + formatShortest(startTime) +
           ", endTime: " + formatShortest(endTime) +
           ", startWindow: " + formatShortest(startWindow) +
           ", endWindow: " + formatShortest(endWindow) +
           ", newPeakHeight: " + formatShortest(newPeakHeight) + ")";
}

}  // namespace vg
