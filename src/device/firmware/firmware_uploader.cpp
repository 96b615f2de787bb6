/*
 * Keeps the state that an upload shows to its listeners and signals the changes to it. A subclass
 * brackets its transfer with begin() and end(), and in between reports status and percent and
 * settles the outcome with setError() or reportDone(). Values are stored before their signal goes
 * out, so a slot that reads the getters sees the new state.
 */
#include "device/firmware/firmware_uploader.h"

#include "core/debug_log.h"
#include "platform/completion.h"

namespace vg {

FirmwareUploader::FirmwareUploader(Clock& clock, const char* logComponent,
                                   const char* errorLogPrefix, QObject* parent)
    : QObject(parent),
      clock_(clock),
      logComponent_(logComponent),
      errorLogPrefix_(errorLogPrefix) {}

void FirmwareUploader::log(const std::string& message) const {
    DebugLog::write(logComponent_, message);
}

void FirmwareUploader::setFirmwareFile(const QString& path) {
    firmwareFilePath_ = path;
    log("Firmware file set to: " + path.toStdString());
    emit changed();
}

void FirmwareUploader::reportStatus(const QString& text) {
    status_ = text;
    emit statusReported(text);
}

void FirmwareUploader::reportProgress(double percent) {
    progress_ = percent;
    emit progressReported(percent);
}

// Leaves the busy flag alone: an upload that fails here must still reach end().
void FirmwareUploader::setError(const std::string& text) {
    error_ = text;
    reportStatus(QStringLiteral("Error: ") + QString::fromStdString(text));
    log(errorLogPrefix_ + text);
    emit changed();
}

void FirmwareUploader::setNotVerified(std::string why) {
    log("Not verified: " + why);
    notVerified_ = std::move(why);
}

// Reads the reason kept by setNotVerified(), which must therefore be called first.
void FirmwareUploader::reportDone() {
    reportStatus(notVerified_ ? QStringLiteral("Firmware sent, not verified: ") +
                                    QString::fromStdString(*notVerified_)
                              : QStringLiteral("Firmware update successful"));
    reportProgress(100.0);
}

void FirmwareUploader::resetError() {
    error_.reset();
    reportStatus(QString());
    emit changed();
}

// Old results are dropped before the first signal, so no listener sees a busy uploader with the
// previous error.
void FirmwareUploader::begin(const QString& firstStatus) {
    isUploading_ = true;
    progress_ = 0.0;
    error_.reset();
    notVerified_.reset();
    emit changed();
    reportProgress(0.0);
    reportStatus(firstStatus);
}

void FirmwareUploader::end() {
    isUploading_ = false;
    emit changed();
}

QCoro::Task<> FirmwareUploader::wait(std::chrono::milliseconds duration) {
    // A zero wait goes on at once, without a turn through the clock.
    if (duration <= std::chrono::milliseconds(0))
        co_return;
    Completion<bool> woken;
    clock_.callAfter(duration, this, [woken] { woken.complete(true); });
    co_await woken;
}

}  // namespace vg

#include "moc_firmware_uploader.cpp"
