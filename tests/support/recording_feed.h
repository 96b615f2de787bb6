#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "device/device.h"
#include "device/force_data_container.h"
#include "support/test_plates.h"
#include "synthetic/synthetic_jump.h"

namespace vg::test {

// The samples of a synthetic recording as a device delivers them (one or two channels).
inline std::vector<ForceSample> samplesOf(const synthetic::SyntheticRecording& recording) {
    std::vector<ForceSample> samples;
    samples.reserve(recording.size());
    for (std::size_t i = 0; i < recording.size(); ++i) {
        samples.emplace_back(recording.fp1[i], recording.fp2.empty()
                                                   ? std::nullopt
                                                   : std::optional<double>(recording.fp2[i]));
    }
    return samples;
}

// Delivers the samples to the container in deliveries of `perDelivery` (as the USB poll does,
// 10 at a time), calling `between` after each delivery.
inline void feed(ForceDataContainer& container, const std::shared_ptr<const Device>& device,
                 const std::vector<ForceSample>& samples, std::size_t perDelivery = 10,
                 const std::function<void()>& between = {}) {
    for (std::size_t at = 0; at < samples.size(); at += perDelivery) {
        const std::size_t end = std::min(samples.size(), at + perDelivery);
        container.addBatch(std::span(samples).subspan(at, end - at), device);
        if (between)
            between();
    }
}

}  // namespace vg::test
