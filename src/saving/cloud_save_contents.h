#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

#include "account/tags_provider.h"
#include "core/recording.h"
#include "saving/saving_services.h"

namespace vg {

// The picked analysis has nothing to save.
class CloudNothingToSave : public std::runtime_error {
  public:
    CloudNothingToSave() : std::runtime_error("nothing to save") {}
};

// The trials carry tags, and the tag library of the organisation saved to could not be had to
// judge them: nothing is sent, and the tags stay as the coach set them. `why` tells how the
// wait for the library ended.
class CloudTagsNotChecked : public std::runtime_error {
  public:
    explicit CloudTagsNotChecked(TagsProvider::LibraryWait why)
        : std::runtime_error("the tag library could not be had"), why(why) {}

    TagsProvider::LibraryWait why;
};

// What one cloud save of the recording held carries: built at the press from copies of the
// live results of the picked analysis, so that a save changes nothing of them before it has
// succeeded (the upload writes storage paths into what it sends), and a press after a lost
// reply sends the coach's edits made since. Afterwards it gives the live records only what the
// cloud gave them, the storage paths of the upload: what the coach set on the results page
// while the save ran stays, and tells the save apart from what it stored.
class CloudSaveContents {
  public:
    // The recording of the picked analysis for the athlete chosen, as the results are now.
    // Throws CloudNothingToSave when the analysis has nothing to save, and a user-readable
    // failure without an athlete or a recording device.
    static CloudSaveContents atPress(const SavingServices& services);

    // The recording to send. Until judgeTags() its trials carry the tags as the coach set them.
    Recording& recording() { return recording_; }

    // Leaves every trial only the tags shown for the organisation the recording goes to. A
    // tag is judged against that organisation's library only: while it is on its way the save
    // waits for it, and after a failed load it is loaded once more; when it still cannot be
    // had, CloudTagsNotChecked is thrown. Trials without tags wait for nothing. The wait is the
    // save's `owner`'s: when it goes, OwnerGone is thrown there and then.
    QCoro::Task<> judgeTags(const SavingServices& services, QPointer<QObject> owner);

    // Makes every trial whose raw-data file the record it goes to may lack (not in `held`, the
    // files the cloud surely holds for it) send its file again: a path kept from another user's
    // record, from before a new analysis, or of a file an attempt whose reply was lost may have
    // removed, names nothing this record surely has.
    void sendFilesNotHeld(const std::set<std::string>& held);
    // The raw-data files the recording names (once the upload has named its files).
    std::set<std::string> namedFiles();

    // Whether the live results of the analysis the save carried are still what it carried:
    // no tag set or trial discarded or kept since the press, no trial added or re-analysed.
    // Asked once the cloud has stored the save, before the live records take its storage
    // paths; another analysis picked meanwhile is no change of these results.
    bool liveResultsUnchanged(const SavingServices& services) const;

    // Writes the storage paths the upload gave the trials into the live records (and drops the
    // trials the save left out because they were discarded), so that a later save of the same
    // record sends those files no more. Touches nothing the coach sets.
    void keepInLiveResults() const;

  private:
    // The analysis whose results a save carries, as picked at the press.
    struct Picked {
        AnalysisType type = AnalysisType::jump;
        bool golfSwing = false;
    };

    CloudSaveContents(Recording recording, Recording withoutResults, Picked picked)
        : recording_(std::move(recording)),
          withoutResults_(std::move(withoutResults)),
          picked_(picked) {}

    static Picked pickedNow(const SavingServices& services);
    // Puts copies of the live results of the analysis into the recording; returns what writes
    // the upload's storage paths back into the live records.
    static std::function<void()> putResults(const SavingServices& services, Picked picked,
                                            Recording& recording);
    // The results of the recording in their stored form.
    static nlohmann::ordered_json resultsOf(const Recording& recording);

    Recording recording_;
    // The recording's own facts without results, to build the live results' form again.
    Recording withoutResults_;
    Picked picked_;
    nlohmann::ordered_json resultsAtPress_;
    std::function<void()> keepInLiveResults_;
};

}  // namespace vg
