#include "saving/recording_drafts.h"

namespace vg {

RecordingDrafts::Drafts& RecordingDrafts::of(std::uint64_t recording) {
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
