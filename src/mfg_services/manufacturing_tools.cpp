/*
 * Describes the external tools the manufacturing code starts and runs short queries with them.
 * Each description is plain data that the locator turns into a path. runQuery() locates the tool,
 * runs it with the query timeout and throws when it is missing or too slow.
 */
#include "mfg_services/manufacturing_tools.h"

#include <QFileInfo>
#include <QtGlobal>

#include "platform/failure.h"

namespace vg {

#ifdef Q_OS_WIN
namespace {

// The Windows folder, where the system's own tools live.
QString windowsFolder() {
    // Forward slashes let callers append with "/": "C:\Windows" becomes "C:/Windows", and wmic's
    // folder "C:/Windows/System32/wbem".
    return qEnvironmentVariable("SystemRoot", "C:/Windows").replace('\\', '/');
}

}  // namespace
#endif

ToolDescription ManufacturingTools::cp210xSmt() {
    return {"CP210xSMT",
            ToolDescription::executableName("CP210xSMT"),
            "tools.CP210xSMT",
            "cp210x_programming/xpress",
            {},
            false};
}

ToolDescription ManufacturingTools::ftProg() {
    return {"FT_Prog-CmdLine",
            ToolDescription::executableName("FT_Prog-CmdLine"),
            "tools.FT_Prog-CmdLine",
            "ftdi_programming/ftdi_cli",
            {},
            false};
}

ToolDescription ManufacturingTools::esptool() {
    return {"esptool",
            ToolDescription::executableName("esptool"),
            "tools.esptool",
            "esp32_programming",
            {},
            false};
}

ToolDescription ManufacturingTools::python() {
#ifdef Q_OS_WIN
    return {"python", "python.exe", "tools.python", {}, {}, true};
#else
    return {"python3", "python3", "tools.python", {}, {"/usr/bin", "/usr/local/bin"}, true};
#endif
}

ToolDescription ManufacturingTools::powershell() {
#ifdef Q_OS_WIN
    return {"powershell",
            "powershell.exe",
            "tools.powershell",
            {},
            {windowsFolder() + "/System32/WindowsPowerShell/v1.0"},
            false};
#else
    return {"powershell", "powershell", "tools.powershell", {}, {}, false};
#endif
}

ToolDescription ManufacturingTools::wmic() {
#ifdef Q_OS_WIN
    return {"wmic", "wmic.exe", "tools.wmic", {}, {windowsFolder() + "/System32/wbem"}, true};
#else
    return {"wmic", "wmic", "tools.wmic", {}, {}, false};
#endif
}

QCoro::Task<ProcessResult> ManufacturingTools::runQuery(ToolDescription description,
                                                        QStringList arguments) const {
    const ToolLocation location = locator.locate(description);
    // The path may be read only after this test.
    if (!location.found())
        throw Failure(location.missingText);
    ProcessRequest request;
    request.program = *location.path;
    request.arguments = std::move(arguments);
    // The tool runs in its own folder, whatever the application's current directory is.
    request.workingDirectory = QFileInfo(*location.path).absolutePath();
    request.timeout = queryTimeout;
    ProcessResult result = co_await runner.run(std::move(request));
    // A timeout becomes a failure here, but the exit code is passed on unjudged, so callers must
    // check it, as listSerialPorts() does.
    if (result.timedOut)
        throw Failure(description.name + " timed out after " +
                      std::to_string(queryTimeout.count()) + " seconds");
    co_return result;
}

}  // namespace vg
