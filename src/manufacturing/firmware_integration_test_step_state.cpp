/*
 * Runs the test script as a coroutine and keeps what the step displays: the running flag, the
 * output lines and the last result. startTest() launches runTest() detached, the runner hands each
 * line to appendLine(), and the end of the run sets the result and passes it to the workflow.
 * Since the run can outlast this object, the coroutine reaches it through a QPointer and holds the
 * runner by shared pointer.
 */
#include "manufacturing/firmware_integration_test_step_state.h"

#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "platform/run_detached.h"

namespace vg {

namespace {

// Keeps the runner alive for the whole run, also when its step has gone.
QCoro::Task<int> runKeepingRunner(std::shared_ptr<FirmwareIntegrationTestRunner> runner,
                                  std::function<void(const QString&)> onLine) {
    const int code = co_await runner->run(std::move(onLine));
    co_return code;
}

}  // namespace

FirmwareIntegrationTestStepState::FirmwareIntegrationTestStepState(
    std::shared_ptr<FirmwareIntegrationTestRunner> runner,
    DeviceManufacturingWorkflowProvider& workflow, QObject* parent)
    : QObject(parent), runner_(std::move(runner)), workflow_(workflow) {}

FirmwareIntegrationTestStepState::~FirmwareIntegrationTestStepState() {
    runner_->cancel();
}

bool FirmwareIntegrationTestStepState::isApplicable() const {
    const std::optional<DeviceType>& type = workflow_.deviceType();
    // An unset type equals none of these values, so without a device the test does not apply.
    return type == DeviceType::plate || type == DeviceType::groin || type == DeviceType::nordic;
}

void FirmwareIntegrationTestStepState::startTest() {
    if (running_ || !isApplicable())
        return;
    runDetached(runTest(this), "FirmwareIntegrationTest", "The integration test");
}

// Only asks the runner to stop; running_ stays true until runTest() resumes after the run.
void FirmwareIntegrationTestStepState::cancel() {
    runner_->cancel();
}

void FirmwareIntegrationTestStepState::appendLine(const QString& line) {
    lines_.append(line);
    // At 5000 lines the next one makes 5001, and the oldest is dropped.
    if (lines_.size() > maxLogLines)
        lines_.removeFirst();
    emit changed();
}

QCoro::Task<> FirmwareIntegrationTestStepState::runTest(
    QPointer<FirmwareIntegrationTestStepState> state) {
    if (!state || state->running_)
        co_return;
    // Set before the coroutine first suspends, so a second start meanwhile is turned away by the
    // check above.
    state->running_ = true;
    state->result_.reset();
    state->lines_.clear();
    emit state->changed();
    // The result is credited to the device the test was started for.
    const DeviceManufacturingWorkflowProvider::AttemptTicket ticket =
        state->workflow_.attemptTicket();
    // A local copy, because lastResult() is read through it after the wait.
    std::shared_ptr<FirmwareIntegrationTestRunner> runner = state->runner_;
    std::function<void(const QString&)> onLine = [state](const QString& line) {
        if (state)
            state->appendLine(line);
    };
    const int code = co_await runKeepingRunner(runner, onLine);
    // The state may have been deleted during the wait, so it is checked again before any use.
    if (!state)
        co_return;
    state->running_ = false;
    // The runner tells how the run ended; a bare exit code could not tell a cancel from a
    // failure.
    state->result_ = runner->lastResult().value_or(FirmwareIntegrationTestResult::ofExitCode(code));
    state->workflow_.setFirmwareIntegrationTestResult(*state->result_, ticket);
    emit state->changed();
}

}  // namespace vg

#include "moc_firmware_integration_test_step_state.cpp"
