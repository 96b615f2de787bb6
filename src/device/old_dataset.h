#pragma once

#include <optional>
#include <string>

#include "core/device_type.h"
#include "core/shared_enums.h"
#include "device/sample_rate.h"

namespace vg {

// One built-in example recording that a simulated device can play: where its CSV asset is,
// the button text of the picker (a literal, not translated), the rate it was recorded at
// (which stamps its samples), the device set-up it belongs to and the analysis it shows.
struct OldDataset {
    std::string assetPath;
    std::string label;
    SampleRate sampleRate{BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530};
    DeviceType deviceType = DeviceType::plate;
    bool singlePlate = false;
    AnalysisType sugestedAnalysisType = AnalysisType::jump;
    // The athlete's bodyweight the playback hands to the live analyses.
    std::optional<double> bodyweightKg;
    // Isometric recordings: offered only when none or equal to the device's find-bodyweight
    // setting.
    std::optional<bool> requiresBodyweight;
};

}  // namespace vg
