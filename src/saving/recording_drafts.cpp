/*
 * Holds the unsaved texts of one recording at a time and counts the saves under way per recording
 * and tab, signalling only when such a count leaves or returns to zero.
 */
#include "saving/recording_drafts.h"

namespace vg {

RecordingDrafts::Saving::Saving(RecordingDrafts& drafts, std::uint64_t recording, Fields fields)
    : drafts_(drafts), key_(recording, fields) {
    if (++drafts_.saving_[key_] == 1)
        emit drafts_.savingChanged();
}

RecordingDrafts::Saving::~Saving() {
    const auto entry = drafts_.saving_.find(key_);
    if (entry == drafts_.saving_.end() || --entry->second > 0)
        return;
    drafts_.saving_.erase(entry);
    emit drafts_.savingChanged();
}

RecordingDrafts::Drafts& RecordingDrafts::of(std::uint64_t recording) {
    // References handed out earlier still point at drafts_, so from here on they show the new
    // recording's empty fields.
    if (recording != recording_) {
        recording_ = recording;
        drafts_ = {};
    }
    return drafts_;
}

void RecordingDrafts::cloudSaved(std::uint64_t recording) {
    // An upload that ends after a later recording took the drafts' place leaves them alone.
    if (recording == recording_)
        drafts_.cloud = {};
}

void RecordingDrafts::workbookSaved(std::uint64_t recording) {
    if (recording == recording_)
        drafts_.workbook = {};
}

}  // namespace vg

#include "moc_recording_drafts.cpp"
