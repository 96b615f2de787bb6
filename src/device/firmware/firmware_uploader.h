#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace vg {

// What the serial and the Bluetooth firmware uploaders share: the image file to send, the
// busy flag, the progress in percent, the last status text and the last error, and how they
// are reported. Progress and status texts are signalled as they happen; changed() follows
// every change of the flag, the file or the error.
class FirmwareUploader : public QObject {
    Q_OBJECT

  public:
    void setFirmwareFile(const QString& path);
    // Clears the error and signals an empty status.
    void resetError();

    bool isUploading() const { return isUploading_; }
    double progress() const { return progress_; }
    const std::optional<std::string>& error() const { return error_; }
    // Why the last upload, which ended true, is not confirmed by the device ("the device did
    // not confirm the update (Device disconnected)"); none when it was confirmed or failed.
    // Cleared when the next upload starts.
    const std::optional<std::string>& notVerified() const { return notVerified_; }
    const QString& firmwareFilePath() const { return firmwareFilePath_; }
    // The last status text signalled, empty before the first.
    const QString& status() const { return status_; }

  signals:
    void changed();
    void progressReported(double percent);
    void statusReported(const QString& text);

  protected:
    // `logComponent` names the uploader in the log; `errorLogPrefix` starts its error lines.
    FirmwareUploader(Clock& clock, const char* logComponent, const char* errorLogPrefix,
                     QObject* parent);

    // Completes after the duration; a wait that outlives the uploader never resumes.
    QCoro::Task<> wait(std::chrono::milliseconds duration);
    // The start of an upload: busy, progress 0, no error, then the first status.
    void begin(const QString& firstStatus);
    // The end of an upload, successful or not.
    void end();
    void setError(const std::string& text);
    // The transfer went through, but its last step was not confirmed by the device.
    void setNotVerified(std::string why);
    // The closing status and progress of an upload that ended true: "Firmware update
    // successful" only when the device confirmed it, else "Firmware sent, not verified: " and
    // why.
    void reportDone();
    void reportStatus(const QString& text);
    void reportProgress(double percent);
    void log(const std::string& message) const;

    Clock& clock_;
    QString firmwareFilePath_;

  private:
    const char* logComponent_;
    const char* errorLogPrefix_;
    bool isUploading_ = false;
    double progress_ = 0.0;
    std::optional<std::string> error_;
    std::optional<std::string> notVerified_;
    QString status_;
};

}  // namespace vg
