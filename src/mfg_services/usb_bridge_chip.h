#pragma once

#include <QString>
#include <string>

namespace vg {

// A USB-to-UART bridge chip of the maker's wired devices and how the system's tools find it.
struct UsbBridgeChip {
    // The chip-type text of detection: "CP2102" or "FTDI FT230X".
    std::string chipType;
    int vendorId = 0;
    int productId = 0;
    // As Windows device ids hold them: "VID_10C4", "PID_EA60".
    QString vidText;
    QString pidText;
    // As a scan stores them: "0x10C4", "0xEA60".
    std::string vendorIdText;
    std::string productIdText;
    // The friendly name of a device that reports none.
    std::string defaultFriendlyName;
    // The PowerShell commands of detection and of the device scan, and the WMI condition.
    QString detectionCommand;
    QString scanCommand;
    QString wmiCondition;

    // Silicon Labs CP210x (10C4:EA60).
    static const UsbBridgeChip& cp210x();
    // FTDI FT230X (0403:6015).
    static const UsbBridgeChip& ftdi();
};

}  // namespace vg
