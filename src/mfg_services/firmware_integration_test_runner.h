#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "mfg_services/manufacturing_tools.h"

namespace vg {

// Runs the firmware integration test script ("test_integration.py" in the script folder) with
// the Python interpreter the tool locator finds, both by absolute path, and hands on its
// output line by line: terminal colour sequences removed, error-stream lines after
// "[stderr] ". The result is the script's exit code, -1 when the script is missing or the
// interpreter cannot be started, -2 when the run was cancelled.
class FirmwareIntegrationTestRunner {
  public:
    static constexpr const char* scriptName = "test_integration.py";
    // The setting that names the script folder.
    static constexpr const char* scriptFolderSettingKey = "firmwareTestScriptFolder";

    // `scriptDir` must be absolute; a relative one is never searched for.
    FirmwareIntegrationTestRunner(ManufacturingTools tools, QString scriptDir);

    // The folder under the application folder where a checkout keeps the scripts.
    static QString defaultScriptDir(const QString& applicationFolder);

    const QString& scriptDir() const { return scriptDir_; }
    QString scriptPath() const;
    bool scriptExists() const;

    QCoro::Task<int> run(std::function<void(const QString&)> onLine);
    // Why the last run could not start the script ("Script not found at: …", "Failed to start
    // Python: …"); none when it ran (whatever its exit code) or was never started.
    const std::optional<QString>& notRunReason() const { return notRunReason_; }
    // Ends a running script (the run then gives -2); nothing when none runs.
    void cancel();
    bool isRunning() const { return running_; }

    // One line with every terminal control sequence removed.
    static QString stripAnsi(const QString& line);

  private:
    ManufacturingTools tools_;
    QString scriptDir_;
    std::shared_ptr<ProcessStopper> stopper_;
    bool cancelled_ = false;
    bool running_ = false;
    std::optional<QString> notRunReason_;
};

}  // namespace vg
