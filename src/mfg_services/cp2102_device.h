#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/device_type.h"

namespace vg {

// One USB bridge found by a scan.
struct CP2102Device {
    // Position in the scan result, from 0.
    int index = 0;
    // Always 0.
    int location = 0;
    // index + 1.
    int number = 1;
    // "0x10C4" / "0x0403" and "0xEA60" / "0x6015".
    std::string vendorId;
    std::string productId;
    std::optional<std::string> serialNumber;
    std::string friendlyName;

    // Two entries of listings are the same entry when index and number are; that says nothing
    // of which board is plugged in there, which only a known serial tells.
    friend bool operator==(const CP2102Device& a, const CP2102Device& b) {
        return a.index == b.index && a.number == b.number;
    }
};

// One programming request.
struct CP2102Config {
    std::string serialNumber;
    std::string productName;
    DeviceType deviceType = DeviceType::plate;
};

}  // namespace vg

template <>
struct std::hash<vg::CP2102Device> {
    std::size_t operator()(const vg::CP2102Device& device) const noexcept {
        return std::hash<int>()(device.index) ^ std::hash<int>()(device.number);
    }
};
