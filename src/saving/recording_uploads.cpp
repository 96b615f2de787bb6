/*
 * Keeps for each recording number a save key with its attempt count and, per user, the set of
 * files held, and counts the saves under way. A confirmed attempt replaces a user's set, an
 * unconfirmed one can only shrink it. Entries in saves_ stay as long as this object, while
 * running_ loses its entry with the last Running.
 */
#include "saving/recording_uploads.h"

#include <QUuid>

namespace vg {

RecordingUploads::Running::Running(RecordingUploads& uploads, std::uint64_t recording)
    : uploads_(uploads), recording_(recording) {
    if (++uploads_.running_[recording_] == 1)
        emit uploads_.changed();
}

RecordingUploads::Running::~Running() {
    const auto entry = uploads_.running_.find(recording_);
    if (entry == uploads_.running_.end() || --entry->second > 0)
        return;
    uploads_.running_.erase(entry);
    emit uploads_.changed();
}

RecordingSaveKey RecordingUploads::nextSaveAttempt(std::uint64_t recording) {
    // Kept per recording: a save of an earlier recording that takes its key late leaves the
    // key of a later one as it is.
    RecordingSaveKey& key = saves_[recording].key;
    if (key.key.isEmpty()) {
        // The count starts at 0 because the increment below makes the first attempt 1. Copies of
        // the key share one RawFileNames through the pointer.
        key = {QUuid::createUuid().toString(QUuid::WithoutBraces), 0,
               std::make_shared<RawFileNames>()};
    }
    ++key.attempt;
    return key;
}

std::set<std::string> RecordingUploads::filesHeld(std::uint64_t recording,
                                                  const QString& user) const {
    const auto saves = saves_.find(recording);
    if (saves == saves_.end())
        return {};
    const auto held = saves->second.filesHeld.find(user);
    return held == saves->second.filesHeld.end() ? std::set<std::string>() : held->second;
}

void RecordingUploads::confirmFilesHeld(std::uint64_t recording, const QString& user,
                                        std::set<std::string> files) {
    saves_[recording].filesHeld[user] = std::move(files);
}

void RecordingUploads::attemptNotConfirmed(std::uint64_t recording, const QString& user,
                                           const std::set<std::string>& named) {
    const auto saves = saves_.find(recording);
    if (saves == saves_.end())
        return;
    const auto held = saves->second.filesHeld.find(user);
    if (held == saves->second.filesHeld.end())
        return;
    // Held {a, b, c} and named {b, c, d} leave {b, c}: a may have been removed, and d may never
    // have arrived.
    std::erase_if(held->second,
                  [&named](const std::string& file) { return !named.contains(file); });
}

}  // namespace vg

#include "moc_recording_uploads.cpp"
