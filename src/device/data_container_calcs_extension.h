#pragma once

#include <span>

#include "core/force_sample.h"

namespace vg {

// Statistics of the total force (channel 1 plus channel 2, 0 when absent) of samples, in
// newtons.
class DataContainerCalcsExtension {
  public:
    // 0 for no samples.
    static double meanOfSamples(std::span<const ForceSample> samples);
    // Population variance (divided by n); 0 for no samples.
    static double varianceOfSamples(std::span<const ForceSample> samples);
};

}  // namespace vg
