#pragma once

#include <string>
#include <vector>

#include "core/device_type.h"
#include "device/device_firmware_version.h"

namespace vg {

// One firmware image of the catalogue: what pickers show, where the image is found (its
// asset key, "assets/firmware/tenvo/tenvo_220925_v12.bin"), its version and the device kinds
// it is for. Hub images (isBridge) list no device kind.
struct FirmwareOption {
    std::string name;
    std::string assetPath;
    std::string description;
    DeviceFirmwareVersion version;
    std::vector<DeviceType> deviceTypes;
    bool isBridge = false;

    bool isFor(DeviceType type) const;

    // The catalogue, newest first within each family: six hub images, eight cable images,
    // three plate images, three groin and nordic images.
    static const std::vector<FirmwareOption>& catalogue();

    friend bool operator==(const FirmwareOption&, const FirmwareOption&) = default;
};

}  // namespace vg
