#pragma once

#include <chrono>

#include "platform/process_runner.h"
#include "platform/tool_locator.h"

namespace vg {

// What the programmers need to run external tools: the process runner and the tool locator,
// and the tools they use. On Windows the system's PowerShell and wmic are found in their
// install folders; elsewhere they are found only when their setting names them (tests point
// them at stand-ins).
struct ManufacturingTools {
    ProcessRunner& runner;
    const ToolLocator& locator;
    // The absolute folder of the firmware integration test scripts (the settings' folder, or
    // its default beside the executable).
    QString firmwareTestScriptFolder;

    // Limits after which a hung tool is killed.
    static constexpr std::chrono::seconds queryTimeout{30};
    static constexpr std::chrono::seconds programmingTimeout{120};

    // Silicon Labs' CP210xSMT (tools folder: cp210x_programming/xpress).
    static ToolDescription cp210xSmt();
    // FTDI's FT_Prog-CmdLine (tools folder: ftdi_programming/ftdi_cli).
    static ToolDescription ftProg();
    // esptool (tools folder: esp32_programming).
    static ToolDescription esptool();
    // The Python interpreter: "python" on Windows, Debian's "python3" elsewhere; through the
    // PATH's absolute entries when not configured.
    static ToolDescription python();
    static ToolDescription powershell();
    static ToolDescription wmic();

    // Runs a system tool found by the locator (PowerShell, wmic) in its own folder, with the
    // query time-out. Fails with the locator's text when the tool is missing, with the start
    // failure, or with "<tool> timed out after 30 seconds".
    QCoro::Task<ProcessResult> runQuery(ToolDescription description, QStringList arguments) const;
};

}  // namespace vg
