/*
 * Locates a vendor's command-line tool and its configuration folder, then builds process requests
 * from the path it found. initialize() must have completed before toolRequest(), which uses the
 * stored tool path without checking it.
 */
#include "mfg_services/bridge_tool_programmer.h"

#include <QFileInfo>

#include "platform/failure.h"

namespace vg {

QCoro::Task<> BridgeToolProgrammer::initialize() {
    // Once a call has succeeded, later calls return here without looking at the disk again.
    if (initialized_)
        co_return;
    try {
        const ToolLocation location = tools_.locator.locate(setup_.tool);
        if (!location.found())
            throw Failure(setup_.tool.fileName.toStdString() + " not found at " +
                          location.expectedPath.toStdString());
        const QString folder = tools_.locator.inToolsFolder(setup_.configFolder);
        if (!QFileInfo(folder).isDir())
            throw Failure(std::string(setup_.configFolderName) + " not found at:\n" +
                          folder.toStdString() + "/");
        // The members are set only after both checks pass, so a failed attempt leaves initialized_
        // false and the next call searches again.
        toolPath_ = *location.path;
        configFolder_ = folder;
        initialized_ = true;
    } catch (...) {
        throw Failure(std::string("Failed to initialize ") + setup_.programmerName +
                      " programmer: " + currentFailureText());
    }
}

ProcessRequest BridgeToolProgrammer::toolRequest(QStringList arguments,
                                                 std::chrono::milliseconds timeout) const {
    ProcessRequest request;
    request.program = toolPath_;
    request.arguments = std::move(arguments);
    request.workingDirectory = QFileInfo(toolPath_).absolutePath();
    request.timeout = timeout;
    return request;
}

}  // namespace vg
