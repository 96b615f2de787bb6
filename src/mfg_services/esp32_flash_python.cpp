/*
 * Runs two Python scripts in turn: the first writes the serial number, the second checks the image
 * file left in the tools folder. While the flash script runs, its output is cut into lines, logged
 * and turned into statuses; the exit code and the collected text are judged afterwards. Until that
 * script has exited with 0, problems are thrown as a Failure. From then on doubts are gathered as
 * reasons in the outcome, while a wrong or missing serial in a confirmed image still throws.
 */
#include "mfg_services/esp32_flash_python.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

#include "core/debug_log.h"
#include "mfg_services/caller_callback.h"
#include "mfg_services/esp32_nvs_output.h"
#include "platform/failure.h"

namespace vg {

namespace {

constexpr const char* kEsp32FlashPythonComponent = "ESP32FlashPython";

void logEsp32FlashPython(const std::string& message) {
    DebugLog::write(kEsp32FlashPythonComponent, message);
}

void reportFlashStatus(const ESP32FlashPython::StatusCallback& onStatus,
                       const std::string& status) {
    callCallback(onStatus, kEsp32FlashPythonComponent, status);
}

// Cuts arriving output into lines; a line split across pieces is handled once it is whole.
class FlashOutputLines {
  public:
    // Returns the lines completed by this piece and keeps the remainder: "abc\nde" gives "abc" and
    // holds "de", then "f\n" gives "def". Only a line feed ends a line, so text separated by
    // carriage returns stays together until one arrives.
    QStringList feed(const QString& piece) {
        pending_ += piece;
        QStringList lines = pending_.split('\n');
        // The last part is whatever follows the final line feed; it is empty when the piece ends
        // with one, so nothing is carried over then.
        pending_ = lines.takeLast();
        return lines;
    }
    // Hands out the unfinished last line and empties the buffer, so a second call gives nothing.
    // Call it once the process has ended, or a line still arriving would be split.
    QStringList rest() {
        return pending_.isEmpty() ? QStringList{} : QStringList{std::exchange(pending_, {})};
    }

  private:
    QString pending_;
};

// Logs each non-blank line and reports the status its table gives.
void handleLines(const QStringList& lines, const char* stream,
                 std::optional<std::string> (*statusOf)(const QString&),
                 const ESP32FlashPython::StatusCallback& onStatus) {
    for (const QString& line : lines) {
        // Trimming also makes a line that holds just a carriage return count as blank.
        if (line.trimmed().isEmpty())
            continue;
        logEsp32FlashPython(std::string(stream) + ": " + line.toStdString());
        // Lines without a known phrase are logged but send no status.
        if (const auto status = statusOf(line))
            reportFlashStatus(onStatus, *status);
    }
}

}  // namespace

QString ESP32FlashPython::python() const {
    const ToolLocation location = tools_.locator.locate(ManufacturingTools::python());
    if (!location.found())
        throw Failure(location.missingText);
    return *location.path;
}

// The text parameters are taken by value because the coroutine still needs them after it has been
// suspended. It also uses members after each wait, so the object has to stay alive until the task
// ends.
QCoro::Task<NvsFlashOutcome> ESP32FlashPython::generateAndFlashNvs(std::string serialNumber,
                                                                   std::string port,
                                                                   StatusCallback onStatus) {
    logEsp32FlashPython("Generating and flashing NVS partition");
    logEsp32FlashPython("Serial number: " + serialNumber);
    logEsp32FlashPython("Port: " + port);
    reportFlashStatus(onStatus, "Preparing Python script...");

    const QString script = flashScript();
    if (!QFileInfo(script).isFile()) {
        logEsp32FlashPython("ERROR: Python script not found: " + script.toStdString());
        throw Failure("Python script not found: " + script.toStdString());
    }
    // An image left by an earlier run must not pass for this one.
    const QString image = imagePath();
    // A failed removal stops the run before the device is touched. Otherwise a flash script that
    // wrote no image could have the old file checked in its place.
    if (QFileInfo::exists(image) && !QFile::remove(image))
        throw Failure("Cannot remove the previous NVS image: " + image.toStdString());

    const QString interpreter = python();
    const QStringList arguments{script, QString::fromStdString(serialNumber),
                                QString::fromStdString(port)};
    logEsp32FlashPython("Command: " + interpreter.toStdString() + " " +
                        arguments.join(' ').toStdString());
    logEsp32FlashPython("Working directory: " + toolsPath_.toStdString());
    reportFlashStatus(onStatus, "Starting Python script...");

    // The line buffers are shared between the handlers, which move away with the request, and this
    // coroutine, which needs them again for the last lines. Each stream has its own buffer so that
    // halves of lines from the two never join.
    auto outLines = std::make_shared<FlashOutputLines>();
    auto errLines = std::make_shared<FlashOutputLines>();
    ProcessRequest request;
    request.program = interpreter;
    request.arguments = arguments;
    request.workingDirectory = toolsPath_;
    request.timeout = timeout;
    // The handler holds its own copy of the callback and does not refer to this coroutine's
    // variables.
    request.onStandardOutput = [outLines, onStatus](const QString& piece) {
        handleLines(outLines->feed(piece), "STDOUT", &ESP32NvsOutput::forOutputLine, onStatus);
    };
    request.onStandardError = [errLines, onStatus](const QString& piece) {
        handleLines(errLines->feed(piece), "STDERR", &ESP32NvsOutput::forErrorLine, onStatus);
    };
    const ProcessResult result = co_await tools_.runner.run(std::move(request));
    // A last line without a line feed is still in the buffer here. It is handled before the
    // timeout check, so it reaches the log even when the run is given up.
    handleLines(outLines->rest(), "STDOUT", &ESP32NvsOutput::forOutputLine, onStatus);
    handleLines(errLines->rest(), "STDERR", &ESP32NvsOutput::forErrorLine, onStatus);

    if (result.timedOut) {
        logEsp32FlashPython("ERROR: Process timeout - killing");
        // The text spells out the length of `timeout`, as does the one in verifyNvs; change them
        // together with the constant.
        throw Failure("Python script timed out after 3 minutes");
    }
    logEsp32FlashPython("Exit code: " + std::to_string(result.exitCode));
    logEsp32FlashPython("Output length: " + std::to_string(result.standardOutput.size()) +
                        ", error length: " + std::to_string(result.standardError.size()));
    if (result.exitCode != 0) {
        // Error output takes precedence; standard output is examined only when there is none.
        const QString examined =
            result.standardError.isEmpty() ? result.standardOutput : result.standardError;
        logEsp32FlashPython("ERROR: Script failed");
        logEsp32FlashPython("Error output: " + examined.toStdString());
        reportFlashStatus(onStatus, "ERROR: Script failed");
        throw Failure(ESP32NvsOutput::failureMessage(examined, port));
    }
    // The partition is written from here on: what the checks cannot confirm goes into the
    // outcome, so that no screen reports it as verified.
    std::vector<std::string> unconfirmed;
    // The whole output is searched, so it does not matter how the text was cut on arrival. A
    // missing phrase does not stop the run: the read-back still takes place, but the outcome stays
    // unverified even if that succeeds.
    if (!result.standardOutput.contains("SUCCESS!")) {
        logEsp32FlashPython("WARNING: SUCCESS message not found in output");
        logEsp32FlashPython("This might indicate partial completion");
        reportFlashStatus(onStatus, "WARNING: Completion unclear - verify device");
        unconfirmed.push_back("the flash script did not report SUCCESS!");
    }
    logEsp32FlashPython("✓ NVS generation and flashing completed");
    reportFlashStatus(onStatus, "Verifying NVS partition...");

    // Stays empty when the read-back throws, and then both checks below are skipped.
    std::optional<NvsVerification> verification;
    // A missing script or image, a timeout or error text from the verify script all end up as a
    // reason here instead of failing a write that has already happened.
    try {
        verification = co_await verifyGeneratedNvs(onStatus);
    } catch (...) {
        const std::string failure = currentFailureText();
        logEsp32FlashPython("⚠️  Could not verify NVS: " + failure);
        reportFlashStatus(onStatus, "⚠️  Warning: Could not verify NVS");
        unconfirmed.push_back("the read-back could not run: " + shownFailureText(failure));
    }
    // Reached when the verify script ran but did not confirm the entries and wrote no error text;
    // with error text verifyNvs throws instead.
    if (verification && !verification->verified) {
        logEsp32FlashPython("⚠️  NVS verification failed - but flash completed");
        reportFlashStatus(onStatus, "⚠️  Warning: NVS verification failed");
        unconfirmed.push_back("the read-back did not confirm the entries (exit " +
                              std::to_string(verification->exitCode) + ")");
    }
    if (verification && verification->verified) {
        // This call stands outside the try block on purpose: its Failure must reach the caller and
        // not become one more reason.
        checkReadBackSerial(*verification, serialNumber, onStatus);
        logEsp32FlashPython("✓ NVS verification passed");
        // The lookup cannot fail, because the check above returns only when the entry exists.
        logEsp32FlashPython("Serial: " + verification->entries.at("serial_string"));
    }
    NvsFlashOutcome outcome;
    // Reasons are joined in the order they arose, for example "the flash script did not report
    // SUCCESS!; the read-back did not confirm the entries (exit 1)". The success status is sent
    // only when there are none.
    if (!unconfirmed.empty()) {
        std::string reasons = unconfirmed.front();
        for (std::size_t i = 1; i < unconfirmed.size(); ++i)
            reasons += "; " + unconfirmed[i];
        outcome.notVerified = reasons;
        co_return outcome;
    }
    reportFlashStatus(onStatus, "✓ NVS verified successfully!");
    co_return outcome;
}

// The comparison is exact, including case. It is meant for a confirmed verification, since entries
// are filled in for unconfirmed ones too.
void ESP32FlashPython::checkReadBackSerial(const NvsVerification& verification,
                                           const std::string& serialNumber,
                                           const StatusCallback& onStatus) {
    const auto readBack = verification.entries.find("serial_string");
    if (readBack != verification.entries.end() && readBack->second == serialNumber)
        return;
    // The end iterator must not be dereferenced, so an absent entry is named "missing" in the log
    // and the failure text.
    const std::string found = readBack == verification.entries.end() ? "missing" : readBack->second;
    logEsp32FlashPython("✗ NVS holds serial_string " + found + ", expected " + serialNumber);
    reportFlashStatus(onStatus, "✗ NVS verification failed");
    throw Failure("NVS verification failed: serial_string is " + found + ", expected " +
                  serialNumber);
}

QCoro::Task<NvsVerification> ESP32FlashPython::verifyGeneratedNvs(StatusCallback onStatus) {
    return verifyNvs(imagePath(), std::move(onStatus));
}

// The parameter hides the method of the same name, so this checks the file it is given and not
// necessarily the one in the tools folder. The script receives no port, just the image.
QCoro::Task<NvsVerification> ESP32FlashPython::verifyNvs(QString imagePath,
                                                         StatusCallback onStatus) {
    logEsp32FlashPython("Verifying NVS binary: " + imagePath.toStdString());
    reportFlashStatus(onStatus, "Verifying NVS partition...");
    const QString script = verifyScript();
    if (!QFileInfo(script).isFile())
        throw Failure("Verify script not found: " + script.toStdString());
    if (!QFileInfo(imagePath).isFile())
        throw Failure("NVS binary not found: " + imagePath.toStdString());

    const QString interpreter = python();
    logEsp32FlashPython("Command: " + interpreter.toStdString() + " " + script.toStdString() + " " +
                        imagePath.toStdString());
    ProcessRequest request;
    request.program = interpreter;
    request.arguments = QStringList{script, imagePath};
    request.workingDirectory = toolsPath_;
    request.timeout = timeout;
    const ProcessResult result = co_await tools_.runner.run(std::move(request));
    if (result.timedOut)
        throw Failure("Verify script timed out after 3 minutes");

    logEsp32FlashPython("Verify exit code: " + std::to_string(result.exitCode));
    logEsp32FlashPython("Verify stdout:\n" + result.standardOutput.toStdString());
    if (!result.standardError.isEmpty())
        logEsp32FlashPython("Verify stderr:\n" + result.standardError.toStdString());

    NvsVerification verification;
    verification.exitCode = result.exitCode;
    verification.output = result.standardOutput;
    verification.error = result.standardError;
    // Both the verdict and the entries come from standard output. The entries are read whatever
    // the verdict is, so look at `verified` before relying on them.
    verification.verified = ESP32NvsOutput::verified(result.exitCode, result.standardOutput);
    verification.entries = ESP32NvsOutput::entries(result.standardOutput);

    if (verification.verified) {
        reportFlashStatus(onStatus, "✓ NVS verification passed");
        logEsp32FlashPython("✓ Verification PASSED");
        logEsp32FlashPython("Found entries:");
        for (const auto& [key, value] : verification.entries)
            logEsp32FlashPython("  " + key + " = " + value);
    } else {
        reportFlashStatus(onStatus, "✗ NVS verification failed");
        logEsp32FlashPython("✗ Verification FAILED");
        // Error text turns an unconfirmed result into a Failure; without it the caller gets the
        // result with `verified` false and the exit code. When the entries are confirmed, error
        // text is merely logged.
        if (!verification.error.isEmpty())
            throw Failure("NVS verification failed: " + verification.error.toStdString());
    }
    co_return verification;
}

}  // namespace vg
