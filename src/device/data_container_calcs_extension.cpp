/*
 * Averages the total force of samples and its squared deviation, the variance taking one pass for
 * the mean and a second for the deviations.
 */
#include "device/data_container_calcs_extension.h"

namespace vg {

double DataContainerCalcsExtension::meanOfSamples(std::span<const ForceSample> samples) {
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (const ForceSample& s : samples)
        sum += s.totalForceNewton().newtons();
    return sum / static_cast<double>(samples.size());
}

double DataContainerCalcsExtension::varianceOfSamples(std::span<const ForceSample> samples) {
    if (samples.empty())
        return 0.0;
    // Forces of 1, 2 and 3 N have mean 2, so the squares sum to 2 and the result is 2/3.
    const double mean = meanOfSamples(samples);
    double sum = 0.0;
    for (const ForceSample& s : samples) {
        const double d = s.totalForceNewton().newtons() - mean;
        sum += d * d;
    }
    return sum / static_cast<double>(samples.size());
}

}  // namespace vg
