#include "saving/recording_uploads.h"

#include <QUuid>

namespace vg {

RecordingUploads::Running::Running(RecordingUploads& uploads, std::uint64_t recording)
    : uploads_(uploads), recording_(recording) {
    ++uploads_.running_[recording_];
}

RecordingUploads::Running::~Running() {
    const auto entry = uploads_.running_.find(recording_);
    if (entry != uploads_.running_.end() && --entry->second <= 0)
        uploads_.running_.erase(entry);
}

RecordingSaveKey RecordingUploads::nextSaveAttempt(std::uint64_t recording) {
    // Only the newest recording can be saved: the key of one before it is never asked again.
    if (last_.key.isEmpty() || recording != keyedRecording_) {
        keyedRecording_ = recording;
        last_ = {QUuid::createUuid().toString(QUuid::WithoutBraces), 0};
    }
    ++last_.attempt;
    return last_;
}

}  // namespace vg
