#include "saving/cloud_save_attempts.h"

#include <set>
#include <string>

#include "account/recording_save_function.h"
#include "saving/cloud_recording_saver.h"
#include "saving/cloud_save_contents.h"
#include "saving/recording_uploads.h"

namespace vg {

namespace {

// What is left of a refusal the press could not cure: another press does not change it, so it
// is said as such, never as a failure to try again.
[[noreturn]] void failUncured(SaveRefusedForGood::Why why, const std::exception& refusal) {
    throw SaveRefusedForGood(why, refusal.what());
}

// Whether the names taught the recording at least one name another recording holds that it
// did not know of.
bool learnNamesTaken(RawFileNames& names, const QStringList& taken) {
    bool learned = false;
    for (const QString& path : taken)
        learned = names.holdElsewhere(path) || learned;
    return learned;
}

}  // namespace

QCoro::Task<> CloudSaveAttempts::store(SavingServices services, CloudSaveContents& contents,
                                       std::uint64_t recording, QString user,
                                       RecordingSaveKey firstKey) {
    RecordingUploads& uploads = services.uploads;
    RecordingSaveKey key = std::move(firstKey);
    // After a refusal for a file the cloud lacks, what the client took for held was wrong:
    // every file goes.
    bool everyFileSent = false;
    for (int cures = 0;; ++cures) {
        // Each attempt is the pressing user's: it goes out under that user's session or not at
        // all, a cure as much as the first.
        key.userId = user;
        contents.sendFilesNotHeld(everyFileSent ? std::set<std::string>()
                                                : uploads.filesHeld(recording, user));
        // The files the attempt names without sending them: those it takes for held.
        const std::set<std::string> takenForHeld = contents.namedFiles();
        try {
            QCoro::Task<> upload = services.cloudSaver->addNewRecording(contents.recording(), key);
            co_await std::move(upload);
            uploads.confirmFilesHeld(recording, user, contents.namedFiles());
            co_return;
        } catch (const SaveNamesFileNotHeld& e) {
            uploads.attemptNotConfirmed(recording, user, takenForHeld);
            if (everyFileSent || cures == curesPerPress)
                failUncured(SaveRefusedForGood::Why::fileNotHeld, e);
            everyFileSent = true;
        } catch (const RawFileNamesTaken& e) {
            uploads.attemptNotConfirmed(recording, user, takenForHeld);
            const std::shared_ptr<RawFileNames> names = key.fileNames;
            if (!names || !learnNamesTaken(*names, e.taken) || cures == curesPerPress)
                failUncured(SaveRefusedForGood::Why::fileOfAnotherRecording, e);
        } catch (...) {
            uploads.attemptNotConfirmed(recording, user, takenForHeld);
            throw;
        }
        key = uploads.nextSaveAttempt(recording);
    }
}

}  // namespace vg
