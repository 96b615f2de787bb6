/*
 * Runs the test script as a child process and turns its raw output into whole, cleaned lines for
 * one callback. run() checks the script and the interpreter first, then awaits the process while
 * two splitters, one per stream, collect its pieces. cancel() reaches the waiting run through the
 * shared stopper_ and the cancelled_ flag. Each ending goes through finish(), which keeps the
 * result for lastResult() and supplies the returned number.
 */
#include "mfg_services/firmware_integration_test_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/failure.h"

namespace vg {

namespace {

// Splits a stream's pieces into lines at "\n", "\r\n" and "\r"; a "\r\n" split across two
// pieces counts once.
class OutputLineSplitter {
  public:
    explicit OutputLineSplitter(std::function<void(const QString&)> onLine)
        : onLine_(std::move(onLine)) {}

    // A line is handed on as soon as its break arrives; the rest waits in pending_ for the next
    // piece. With "a\r" and then "\nb", the "\r" emits "a", the "\n" is skipped because the flag
    // outlives the call, and "b" waits for more text or finish().
    void feed(const QString& piece) {
        for (const QChar c : piece) {
            if (c == '\n' && afterCarriageReturn_) {
                afterCarriageReturn_ = false;
                continue;
            }
            afterCarriageReturn_ = c == '\r';
            if (c == '\n' || c == '\r') {
                onLine_(pending_);
                pending_.clear();
            } else {
                pending_ += c;
            }
        }
    }
    // The last line when the stream did not end with a line break.
    void finish() {
        // An empty remainder means the stream ended with a break, so no extra blank line is
        // emitted.
        if (!pending_.isEmpty())
            onLine_(pending_);
        pending_.clear();
    }

  private:
    std::function<void(const QString&)> onLine_;
    QString pending_;
    bool afterCarriageReturn_ = false;
};

}  // namespace

FirmwareIntegrationTestResult FirmwareIntegrationTestResult::ofExitCode(int exitCode) {
    // The number alone does not tell the kinds apart: a script that exits with -1 is a failed run
    // here, while notRun() also carries -1. Code that needs the difference must read `kind`.
    return {exitCode == 0 ? Kind::passed : Kind::failed, exitCode, std::nullopt};
}

FirmwareIntegrationTestResult FirmwareIntegrationTestResult::cancelledRun() {
    return {Kind::cancelled, -2, std::nullopt};
}

FirmwareIntegrationTestResult FirmwareIntegrationTestResult::notRun(QString reason) {
    return {Kind::couldNotRun, -1, std::move(reason)};
}

FirmwareIntegrationTestRunner::FirmwareIntegrationTestRunner(ManufacturingTools tools,
                                                             QString scriptDir)
    : tools_(tools), scriptDir_(std::move(scriptDir)) {}

QString FirmwareIntegrationTestRunner::defaultScriptDir(const QString& applicationFolder) {
    return QDir::cleanPath(applicationFolder +
                           QStringLiteral("/submodules/vigrant_cloud_models/test/"
                                          "firmware_testing_scripts"));
}

QString FirmwareIntegrationTestRunner::scriptPath() const {
    return QDir::cleanPath(scriptDir_ + QLatin1Char('/') + QLatin1String(scriptName));
}

bool FirmwareIntegrationTestRunner::scriptExists() const {
    // The absolute test comes first because QFileInfo would resolve a relative path against the
    // current directory. A folder with the script's name does not count as the script.
    return QDir::isAbsolutePath(scriptDir_) && QFileInfo(scriptPath()).isFile();
}

QString FirmwareIntegrationTestRunner::stripAnsi(const QString& line) {
    // Matches ESC and "[", then optional parameter and intermediate characters, then one final
    // character: of ESC "[31mFAIL" only "FAIL" stays. It works on whole lines, so a sequence split
    // across two pieces has been joined by then.
    static const QRegularExpression ansiEscape(QStringLiteral("\\x1B\\[[0-?]*[ -/]*[@-~]"));
    QString stripped = line;
    stripped.remove(ansiEscape);
    return stripped;
}

int FirmwareIntegrationTestRunner::finish(FirmwareIntegrationTestResult result) {
    lastResult_ = std::move(result);
    // Read from the stored copy, since `result` has been moved from.
    return lastResult_->exitCode;
}

QCoro::Task<int> FirmwareIntegrationTestRunner::run(std::function<void(const QString&)> onLine) {
    // Clears what the previous run left, so an old cancellation cannot mark this run and
    // lastResult() is empty until this one ends.
    cancelled_ = false;
    lastResult_.reset();
    if (!scriptExists()) {
        const QString reason =
            QStringLiteral("Script not found at: ") + QDir::toNativeSeparators(scriptPath());
        onLine(QStringLiteral("[ERROR] ") + reason);
        onLine(QStringLiteral("[ERROR] The test scripts must lie in the script folder (setting "
                              "\"%1\" of the settings file).")
                   .arg(QLatin1String(scriptFolderSettingKey)));
        co_return finish(FirmwareIntegrationTestResult::notRun(reason));
    }
    const ToolLocation python = tools_.locator.locate(ManufacturingTools::python());
    if (!python.found()) {
        const QString reason =
            QStringLiteral("Failed to start Python: ") + QString::fromStdString(python.missingText);
        onLine(QStringLiteral("[ERROR] ") + reason);
        onLine(QStringLiteral("[ERROR] Is python3 installed and on PATH?"));
        co_return finish(FirmwareIntegrationTestResult::notRun(reason));
    }
    ProcessRequest request;
    request.program = *python.path;
    // "-u" turns off Python's output buffering, so lines arrive while the test runs and not in one
    // block at its end. The bare script name is found through the working directory set below.
    request.arguments = {QStringLiteral("-u"), QLatin1String(scriptName)};
    request.workingDirectory = scriptDir_;
    onLine(QStringLiteral("$ ") + QDir::toNativeSeparators(request.program) + QLatin1Char(' ') +
           request.arguments.join(QLatin1Char(' ')));
    onLine(QStringLiteral("(working dir: ") + QDir::toNativeSeparators(scriptDir_) +
           QStringLiteral(")"));
    onLine(QString());

    // Shared between the request's callbacks and this coroutine: the request is moved into the
    // runner, yet finish() must still reach the same splitters afterwards.
    auto out = std::make_shared<OutputLineSplitter>(
        [onLine](const QString& line) { onLine(stripAnsi(line)); });
    auto err = std::make_shared<OutputLineSplitter>(
        [onLine](const QString& line) { onLine(QStringLiteral("[stderr] ") + stripAnsi(line)); });
    request.onStandardOutput = [out](const QString& piece) { out->feed(piece); };
    request.onStandardError = [err](const QString& piece) { err->feed(piece); };
    stopper_ = std::make_shared<ProcessStopper>();
    request.stopper = stopper_;

    running_ = true;
    int exitCode = -1;
    bool started = true;
    QString startFailure;
    try {
        const ProcessResult result = co_await tools_.runner.run(std::move(request));
        exitCode = result.exitCode;
    } catch (...) {
        // The failure is only noted here, so that running_ and stopper_ are reset on both paths
        // before anything is reported.
        started = false;
        startFailure = QString::fromStdString(shownFailureText(currentFailureText()));
    }
    running_ = false;
    stopper_.reset();
    // Tested before cancelled_, so a run that threw counts as not run even if cancel() was called
    // meanwhile.
    if (!started) {
        const QString reason = QStringLiteral("Failed to start Python: ") + startFailure;
        onLine(QStringLiteral("[ERROR] ") + reason);
        onLine(QStringLiteral("[ERROR] Is python3 installed and on PATH?"));
        co_return finish(FirmwareIntegrationTestResult::notRun(reason));
    }
    // Hands on unfinished last lines before the cancellation notice, which thus stays the last
    // thing shown.
    out->finish();
    err->finish();
    // A stopped script's exit code is no verdict on the device, whatever it is.
    if (cancelled_) {
        onLine(QString());
        onLine(QStringLiteral("[CANCELLED] Test run cancelled by user."));
        co_return finish(FirmwareIntegrationTestResult::cancelledRun());
    }
    co_return finish(FirmwareIntegrationTestResult::ofExitCode(exitCode));
}

void FirmwareIntegrationTestRunner::cancel() {
    if (!running_ || !stopper_)
        return;
    // Set before the stop, so that the flag is already in place when run() resumes and reads it.
    cancelled_ = true;
    stopper_->stop();
}

}  // namespace vg
