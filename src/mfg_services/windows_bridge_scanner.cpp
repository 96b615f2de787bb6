/*
 * Answers both scanner questions by running a PowerShell query and, when that gives nothing, a
 * wmic query, and hands the printed text to the output parser. Each query is guarded separately,
 * so a failure of the first is logged and the second still runs. The chip supplies the command
 * texts and the wmic condition, so nothing here depends on a particular chip.
 */
#include "mfg_services/windows_bridge_scanner.h"

#include "core/debug_log.h"
#include "mfg_services/usb_bridge_output_parser.h"
#include "platform/failure.h"

namespace vg {

QCoro::Task<ProcessResult> WindowsBridgeScanner::runPowerShell(QString command) {
    return tools_.runQuery(ManufacturingTools::powershell(),
                           {"-NoProfile", "-NonInteractive", "-Command", command});
}

QCoro::Task<ProcessResult> WindowsBridgeScanner::runWmic(QString condition, QString fields) {
    // The condition and the field list are separate arguments of the process, so their spaces and
    // commas need no quoting here.
    return tools_.runQuery(ManufacturingTools::wmic(), {"path", "Win32_PnPEntity", "where",
                                                        condition, "get", fields, "/format:csv"});
}

QCoro::Task<bool> WindowsBridgeScanner::isConnected(const UsbBridgeChip& chip) {
    try {
        const ProcessResult result = co_await runPowerShell(chip.detectionCommand);
        // Only a positive answer ends the search; a negative one goes on to wmic just as an
        // exception does.
        if (UsbBridgeOutputParser::powerShellDetects(result.exitCode, result.standardOutput))
            co_return true;
    } catch (...) {
        DebugLog::write("PowerShell detection failed: " + currentFailureText());
    }
    try {
        QString fields = QStringLiteral("Name");
        const ProcessResult result = co_await runWmic(chip.wmiCondition, std::move(fields));
        co_return UsbBridgeOutputParser::wmiDetects(result.exitCode, result.standardOutput, chip);
    } catch (...) {
        DebugLog::write("WMI detection failed: " + currentFailureText());
    }
    co_return false;
}

QCoro::Task<std::vector<CP2102Device>> WindowsBridgeScanner::powerShellScan(
    const UsbBridgeChip& chip) {
    try {
        const ProcessResult result = co_await runPowerShell(chip.scanCommand);
        // Thrown to reach the catch below, so a failing exit code is logged and yields an empty
        // list like any other failure, and its output is never parsed.
        if (result.exitCode != 0)
            throw Failure("PowerShell query failed with exit code " +
                          std::to_string(result.exitCode));
        co_return UsbBridgeOutputParser::parsePowerShellScan(result.standardOutput, chip);
    } catch (...) {
        DebugLog::write("PowerShell scan error: " + currentFailureText());
    }
    co_return std::vector<CP2102Device>{};
}

QCoro::Task<std::vector<CP2102Device>> WindowsBridgeScanner::wmiScan(const UsbBridgeChip& chip) {
    try {
        QString fields = QStringLiteral("Name,DeviceID");
        const ProcessResult result = co_await runWmic(chip.wmiCondition, std::move(fields));
        if (result.exitCode != 0)
            throw Failure("WMI query failed with exit code " + std::to_string(result.exitCode));
        co_return UsbBridgeOutputParser::parseWmiScan(result.standardOutput, chip);
    } catch (...) {
        DebugLog::write("WMI scan error: " + currentFailureText());
    }
    co_return std::vector<CP2102Device>{};
}

QCoro::Task<std::vector<CP2102Device>> WindowsBridgeScanner::listDevices(
    const UsbBridgeChip& chip) {
    std::vector<CP2102Device> devices = co_await powerShellScan(chip);
    // An empty list may mean no device or a failed query, and wmic is asked in both cases. The two
    // results are never merged, so a device cannot be listed twice by being seen by both tools.
    if (devices.empty())
        devices = co_await wmiScan(chip);
    co_return devices;
}

}  // namespace vg
