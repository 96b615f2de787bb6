/*
 * Builds the records of two USB-to-UART chips from their vendor and product numbers, so that id
 * texts, PowerShell commands and WMI condition cannot disagree. Each record is made on first use
 * and shared by reference for the rest of the program.
 */
#include "mfg_services/usb_bridge_chip.h"

namespace vg {

namespace {

UsbBridgeChip makeChip(std::string chipType, int vendorId, int productId, std::string defaultName) {
    // Pads to four digits, as device ids have them: 0x0403 gives "0403", not "403". Upper case is
    // applied before the prefixes are added, so "0x" keeps its small x.
    const QString vid = QString("%1").arg(vendorId, 4, 16, QChar('0')).toUpper();
    const QString pid = QString("%1").arg(productId, 4, 16, QChar('0')).toUpper();
    UsbBridgeChip chip;
    chip.chipType = std::move(chipType);
    chip.vendorId = vendorId;
    chip.productId = productId;
    chip.vidText = "VID_" + vid;
    chip.pidText = "PID_" + pid;
    chip.vendorIdText = ("0x" + vid).toStdString();
    chip.productIdText = ("0x" + pid).toStdString();
    chip.defaultFriendlyName = std::move(defaultName);
    // Needs both ids anywhere in the instance id and stops at the first working device; the scan
    // below wants them joined by "&" and returns every match as JSON.
    chip.detectionCommand = "Get-PnpDevice | Where-Object { $_.InstanceId -match \"" +
                            chip.vidText + "\" -and $_.InstanceId -match \"" + chip.pidText +
                            "\" -and $_.Status -eq \"OK\" } | Select-Object -First 1";
    chip.scanCommand = "Get-PnpDevice | Where-Object { $_.InstanceId -like \"*" + chip.vidText +
                       "&" + chip.pidText +
                       "*\" -and $_.Status -eq \"OK\" } | Select-Object FriendlyName, "
                       "InstanceId | ConvertTo-Json";
    chip.wmiCondition = "PNPDeviceID like '%" + chip.vidText + "&" + chip.pidText + "%'";
    return chip;
}

}  // namespace

const UsbBridgeChip& UsbBridgeChip::cp210x() {
    static const UsbBridgeChip chip =
        makeChip("CP2102", 0x10C4, 0xEA60, "CP210x USB to UART Bridge");
    return chip;
}

const UsbBridgeChip& UsbBridgeChip::ftdi() {
    static const UsbBridgeChip chip =
        makeChip("FTDI FT230X", 0x0403, 0x6015, "FTDI FT230X USB to UART");
    return chip;
}

}  // namespace vg
