#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "mfg_services/manufacturing_tools.h"
#include "platform/process_runner.h"
#include "platform/tool_locator.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/running_task.h"
#include "support/tool_standin.h"

namespace vg::test {

// A temporary tools folder for the programmers, with stand-ins installed where the locator
// looks, a manual clock for their time-outs and a process runner on it.
class ToolsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        qtApplication();
        ASSERT_TRUE(root_.isValid());
        settings_.toolsFolder = root_.filePath("tools");
        QDir().mkpath(settings_.toolsFolder);
        rebuildLocator();
    }

    // A stand-in at this path inside the tools folder.
    ToolStandin installTool(const QString& relativePath) {
        return ToolStandin(locator_->inToolsFolder(relativePath));
    }

    // A stand-in outside the tools folder, named by the tool's setting (for the system's own
    // tools, which do not live in the tools folder).
    ToolStandin configureTool(const ToolDescription& description) {
        ToolStandin tool(root_.filePath("system/" + description.fileName));
        settings_.toolPaths[description.settingKey] = tool.path();
        rebuildLocator();
        return tool;
    }

    // A file with this content inside the tools folder.
    QString writeToolsFile(const QString& relativePath, const QByteArray& content) {
        const QString path = locator_->inToolsFolder(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    void rebuildLocator() {
        locator_ = std::make_unique<ToolLocator>(settings_, root_.filePath("app"), QStringList{});
    }

    ManufacturingTools tools() { return {runner_, *locator_}; }

    QTemporaryDir root_;
    ManualClock clock_;
    ProcessRunner runner_{clock_};
    ToolLocatorSettings settings_;
    std::unique_ptr<ToolLocator> locator_;
};

}  // namespace vg::test
