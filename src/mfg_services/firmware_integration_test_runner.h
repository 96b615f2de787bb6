#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "mfg_services/manufacturing_tools.h"

namespace vg {

// How one run of the integration test ended: passed (exit code 0), failed (any other exit
// code), cancelled by the operator, or could not run (the script or the interpreter missing,
// with why). Only a pass or a failure judged the device.
struct FirmwareIntegrationTestResult {
    enum class Kind { passed, failed, cancelled, couldNotRun };

    Kind kind = Kind::couldNotRun;
    // What the run gave: the script's exit code, -2 when cancelled, -1 when it could not run.
    int exitCode = -1;
    // Why it could not run ("Script not found at: …", "Failed to start Python: …").
    std::optional<QString> reason;

    bool passed() const { return kind == Kind::passed; }

    // Passed for exit code 0, else failed.
    static FirmwareIntegrationTestResult ofExitCode(int exitCode);
    static FirmwareIntegrationTestResult cancelledRun();
    static FirmwareIntegrationTestResult notRun(QString reason);
};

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
    // How the last run ended; none before the first has ended.
    const std::optional<FirmwareIntegrationTestResult>& lastResult() const { return lastResult_; }
    // Ends a running script (the run then gives -2); nothing when none runs.
    void cancel();
    bool isRunning() const { return running_; }

    // One line with every terminal control sequence removed.
    static QString stripAnsi(const QString& line);

  private:
    ManufacturingTools tools_;
    QString scriptDir_;
    std::shared_ptr<ProcessStopper> stopper_;
    // Keeps the run's result and gives its exit code.
    int finish(FirmwareIntegrationTestResult result);

    bool cancelled_ = false;
    bool running_ = false;
    std::optional<FirmwareIntegrationTestResult> lastResult_;
};

}  // namespace vg
