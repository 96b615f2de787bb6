#include "platform/process_runner.h"

#include <QDir>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>
#include <memory>
#include <optional>

#include "core/debug_log.h"
#include "platform/completion.h"
#include "platform/failure.h"

namespace vg {

namespace {

constexpr const char* kProcessRunnerComponent = "ProcessRunner";

// Everything one run keeps while the program lives.
struct RunState {
    explicit RunState(const ProcessRequest& request)
        : outDecoder(request.encoding), errDecoder(request.encoding) {}

    QProcess process;
    QStringDecoder outDecoder;
    QStringDecoder errDecoder;
    ProcessResult result;
    std::optional<QString> startFailure;
    Completion<bool> done;
};

// Hands a piece of output to the caller's handler; a failing handler must not throw into
// Qt's signal delivery, so its failure is logged and the run goes on.
void deliver(const std::function<void(const QString&)>& handler, const QString& piece) {
    if (!handler || piece.isEmpty())
        return;
    try {
        handler(piece);
    } catch (...) {
        DebugLog::write(kProcessRunnerComponent, "Output handler failed: " + currentFailureText());
    }
}

// Ends the program when the awaiting task goes away before it finished, and lets the QProcess
// go only once Qt has left its signal delivery.
class RunGuard {
  public:
    explicit RunGuard(std::shared_ptr<RunState> state) : state_(std::move(state)) {}
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
    ~RunGuard() {
        QProcess& process = state_->process;
        QObject::disconnect(&process, nullptr, nullptr, nullptr);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        // The last owner may be a slot of this very process: release the state later.
        QTimer::singleShot(0, [state = std::move(state_)] {});
    }

  private:
    std::shared_ptr<RunState> state_;
};

}  // namespace

QCoro::Task<ProcessResult> ProcessRunner::run(ProcessRequest request) {
    if (!QDir::isAbsolutePath(request.program))
        throw Failure("Program path is not absolute: " + request.program.toStdString());

    auto state = std::make_shared<RunState>(request);
    RunState* s = state.get();
    RunGuard guard(state);
    QProcess& process = s->process;

    QObject::connect(&process, &QProcess::readyReadStandardOutput, [s, &request] {
        const QString piece = s->outDecoder(s->process.readAllStandardOutput());
        s->result.standardOutput += piece;
        deliver(request.onStandardOutput, piece);
    });
    QObject::connect(&process, &QProcess::readyReadStandardError, [s, &request] {
        const QString piece = s->errDecoder(s->process.readAllStandardError());
        s->result.standardError += piece;
        deliver(request.onStandardError, piece);
    });
    QObject::connect(&process, &QProcess::errorOccurred, [s](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        s->startFailure = s->process.errorString();
        Completion<bool> done = s->done;
        done.complete(true);
    });
    QObject::connect(&process, &QProcess::finished,
                     [s, &request](int exitCode, QProcess::ExitStatus status) {
                         const QString out = s->outDecoder(s->process.readAllStandardOutput());
                         s->result.standardOutput += out;
                         deliver(request.onStandardOutput, out);
                         const QString err = s->errDecoder(s->process.readAllStandardError());
                         s->result.standardError += err;
                         deliver(request.onStandardError, err);
                         s->result.exitCode = status == QProcess::NormalExit ? exitCode : -1;
                         Completion<bool> done = s->done;
                         done.complete(true);
                     });

    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setWorkingDirectory(request.workingDirectory);
    process.start(QIODevice::ReadWrite);
    // Tools that ask for input get none.
    process.closeWriteChannel();

    if (request.timeout.count() > 0) {
        const QString program = request.program;
        const auto timeout = request.timeout;
        clock_.callAfter(timeout, &process, [s, program, timeout] {
            if (s->process.state() == QProcess::NotRunning)
                return;
            DebugLog::write(kProcessRunnerComponent, "Time-out after " +
                                                         std::to_string(timeout.count()) +
                                                         " ms, killing " + program.toStdString());
            s->result.timedOut = true;
            s->process.kill();
        });
    }

    if (request.stopper) {
        // Weak: a run whose task was dropped has gone, and its stopper then does nothing.
        request.stopper->stop_ = [weak = std::weak_ptr<RunState>(state)] {
            const std::shared_ptr<RunState> run = weak.lock();
            if (!run || run->process.state() == QProcess::NotRunning)
                return;
#ifdef Q_OS_WIN
            run->process.kill();
#else
            run->process.terminate();
#endif
        };
    }

    co_await s->done;
    if (request.stopper)
        request.stopper->stop_ = nullptr;

    if (s->startFailure)
        throw Failure("Failed to start " + request.program.toStdString() + ": " +
                      s->startFailure->toStdString());
    co_return s->result;
}

}  // namespace vg
