/*
 * Holds the fixed list of firmware images and tells which device kinds an image fits. One small
 * builder per family fills in what its images share, such as the asset folder, the device kinds
 * and the shape of the version, so a list entry gives only what differs. The list is built on
 * first use and then shared by reference.
 */
#include "device/firmware/firmware_option.h"

#include <algorithm>

namespace vg {

// Hub images have an empty list, so this is false for them whatever the type; callers must test
// isBridge to find them.
bool FirmwareOption::isFor(DeviceType type) const {
    return std::find(deviceTypes.begin(), deviceTypes.end(), type) != deviceTypes.end();
}

namespace {

// The number is the middle part of the version: 5 gives 1.5.0.
FirmwareOption hub(std::string name, std::string file, int minor, std::string description) {
    return {std::move(name),
            "assets/firmware/vg_wireless/" + std::move(file),
            std::move(description),
            DeviceFirmwareVersion(1, minor, 0),
            {},
            true};
}

// Here the number is the first part of the version and also makes the name: 12 gives 12.0.0 and
// "Tenvo Firmware v12".
FirmwareOption tenvo(int version, std::string file, std::string description) {
    return {"Tenvo Firmware v" + std::to_string(version),
            "assets/firmware/tenvo/" + std::move(file),
            std::move(description),
            DeviceFirmwareVersion(version, 0, 0),
            {DeviceType::cable},
            false};
}

// As with the hub images the number is the middle part: 8 gives 1.8.0, not 8.0.0.
FirmwareOption stadex(std::string name, std::string file, int minor, std::string description) {
    return {std::move(name),        "assets/firmware/stadex/" + std::move(file),
            std::move(description), DeviceFirmwareVersion(1, minor, 0),
            {DeviceType::plate},    false};
}

// The number is the first part: 6 gives 6.0.0. One image serves both groin and nordic devices.
FirmwareOption adloxHarnex(std::string name, std::string file, int major, std::string description) {
    return {std::move(name),
            "assets/firmware/adlox_harnex/" + std::move(file),
            std::move(description),
            DeviceFirmwareVersion(major, 0, 0),
            {DeviceType::groin, DeviceType::nordic},
            false};
}

// The name, file and number of an entry are not checked against each other. Comparisons use only
// the number, so a wrong one would offer the image to the wrong devices as an update.
std::vector<FirmwareOption> buildCatalogue() {
    return {
        hub("VG Wireless v1.5", "vigrant_hub_v1_5.bin", 5,
            "Fixes Adlox lagging issues. Backtick problem."),
        hub("VG Wireless v1.4", "vigrant_hub_v1_4.bin", 4, ""),
        hub("VG Wireless v1.3", "vigrant_hub_v1_3.bin", 3, "Fix LED bug"),
        hub("VG Wireless v1.2", "vigrant_hub_v1_2.bin", 2, "Fixes fw version length bug"),
        hub("VG Wireless v1.1", "vigrant_hub_v1_1.bin", 1, "Fixes re-connection bug"),
        hub("VG Wireless v1.0", "vigrant_hub_v1_0.bin", 0,
            "Initial version of VG Wireless (BLE Hub) firmware."),
        tenvo(12, "tenvo_220925_v12.bin",
              "Latest stable firmware for Tenvo devices. Remove auto poweroff load cell."),
        tenvo(11, "tenvo_180925_v11.bin",
              "Old firmware for Tenvo devices. Allows setting scales factor."),
        tenvo(9, "tenvo_120825_v9.bin", "Old stable firmware for Tenvo devices"),
        tenvo(8, "tenvo_210625_v8.bin", "Old unstable firmware for Tenvo devices"),
        tenvo(7, "tenvo_020625_v7.bin", "Old unstable firmware for Tenvo devices"),
        tenvo(6, "tenvo_010525_v6.bin", "Legacy (buggy) firmware for Tenvo devices"),
        tenvo(3, "tenvo_041123_v3.bin", "Legacy (buggy) firmware for Tenvo devices"),
        tenvo(2, "tenvo_140923_v2.bin",
              "Legacy (buggy) firmware for Tenvo devices. BLE Doesnt seem to advertise"),
        stadex("Stadex 1.8.0 (latest)", "stadex_stm32_v180.bin", 8,
               "Latest stable firmware for Stadex devices. Adds RTS toggling capability (meant to "
               "fix FTDI latency issue)"),
        stadex("Stadex 1.7.0", "stadex_stm32_v170.bin", 7,
               "Previous stable firmware for Stadex devices. With POWER_OFF feature for BLE."),
        stadex("Stadex 1.6.0", "stadex_stm32_v160.bin", 6,
               "Previous stable firmware for Stadex devices"),
        adloxHarnex("Adlox/Harnex v6.0.0 (latest)", "groin_nordic_010426_v600.bin", 6,
                    "Use same FW as for Stadex now. (stadex_stm32 project) Adds RTS toggling "
                    "capability (meant to fix FTDI latency issue)"),
        adloxHarnex("Adlox/Harnex v5", "program_090925_v5.bin", 5,
                    "Add sleep mode support for wireless"),
        adloxHarnex("Adlox/Harnex v4", "program_081224_v4.bin", 4,
                    "For devices using new Stadex PCB"),
    };
}

}  // namespace

// A local static is initialised once, even if several threads arrive together, and the vector is
// const, so references to its entries hold until the program ends.
const std::vector<FirmwareOption>& FirmwareOption::catalogue() {
    static const std::vector<FirmwareOption> entries = buildCatalogue();
    return entries;
}

}  // namespace vg
