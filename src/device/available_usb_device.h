#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "device/available_device_interface.h"
#include "device/known_serial_number.h"

namespace vg {

// A serial port of one of our devices, as the connect dialog offers it.
class AvailableUsbDevice : public AvailableDeviceInterface {
  public:
    AvailableUsbDevice(std::string portName, std::string productName, std::string serialNumber,
                       DeviceType deviceType)
        : portName_(std::move(portName)),
          productName_(std::move(productName)),
          serialNumber_(std::move(serialNumber)),
          deviceType_(deviceType) {}

    // The port's system name ("/dev/ttyUSB0", "COM3").
    const std::string& portName() const { return portName_; }
    // The product family of the matched type ("Stadex"), not the port's own product string.
    const std::string& productName() const { return productName_; }
    // The port's USB serial, or "?" when it reports none.
    const std::string& serialNumber() const override { return serialNumber_; }
    // Whether the port reported a USB serial: "?" only holds the place of a missing one.
    bool hasSerialNumber() const { return knownSerialNumber(serialNumber_).has_value(); }
    DeviceType deviceType() const override { return deviceType_; }

    // "AvailableUsbDevice(portName: COM3, productName: Stadex, serialNumber: PL-…,
    // deviceType: DeviceType.plate)"
    std::string toString() const;

    // The connect dialog keeps the user's choice across scans by this equality.
    friend bool operator==(const AvailableUsbDevice& a, const AvailableUsbDevice& b) {
        return a.productName_ == b.productName_ && a.portName_ == b.portName_ &&
               a.deviceType_ == b.deviceType_ && a.serialNumber_ == b.serialNumber_;
    }

  private:
    std::string portName_;
    std::string productName_;
    std::string serialNumber_;
    DeviceType deviceType_;
};

// The entry a listing holds at the port, or none.
std::optional<AvailableUsbDevice> listedAt(std::span<const AvailableUsbDevice> listing,
                                           std::string_view port);

}  // namespace vg

template <>
struct std::hash<vg::AvailableUsbDevice> {
    std::size_t operator()(const vg::AvailableUsbDevice& d) const noexcept {
        const std::hash<std::string> text;
        return text(d.productName()) ^ text(d.portName()) ^
               std::hash<vg::DeviceType>()(d.deviceType()) ^ text(d.serialNumber());
    }
};
