#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

#include "mfg_services/firmware_integration_test_runner.h"

namespace vg {

class DeviceManufacturingWorkflowProvider;

// The integration test step's state: one run of the script at a time, its output (at most
// 5000 lines) and the last result (passed, failed, cancelled or could not run), which also
// goes to the workflow. Lines and results that arrive after the state is gone are dropped;
// dropping the state cancels the script.
class FirmwareIntegrationTestStepState : public QObject {
    Q_OBJECT

  public:
    static constexpr int maxLogLines = 5000;

    FirmwareIntegrationTestStepState(std::shared_ptr<FirmwareIntegrationTestRunner> runner,
                                     DeviceManufacturingWorkflowProvider& workflow,
                                     QObject* parent = nullptr);
    ~FirmwareIntegrationTestStepState() override;

    bool isRunning() const { return running_; }
    const QStringList& logLines() const { return lines_; }
    // How the last finished run ended; none before one has.
    const std::optional<FirmwareIntegrationTestResult>& result() const { return result_; }
    // The last finished run's code: the script's exit code, -2 cancelled, -1 could not run.
    std::optional<int> exitCode() const {
        return result_ ? std::optional(result_->exitCode) : std::nullopt;
    }
    // Plate, groin and nordic devices only.
    bool isApplicable() const;

    // Starts a run (the run button); nothing while one runs.
    void startTest();
    void cancel();
    void appendLine(const QString& line);

    // One run; completes when the script has ended. Safe when the state goes away meanwhile.
    static QCoro::Task<> runTest(QPointer<FirmwareIntegrationTestStepState> state);

  signals:
    void changed();

  private:
    std::shared_ptr<FirmwareIntegrationTestRunner> runner_;
    DeviceManufacturingWorkflowProvider& workflow_;
    bool running_ = false;
    QStringList lines_;
    std::optional<FirmwareIntegrationTestResult> result_;
};

}  // namespace vg
