#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "account/recording_save_key.h"

namespace vg {

// What the saving side remembers of the cloud saves of each recording (ForceDataContainer::
// recordingNumber) for the run: the recording's save key, made once for it, with the number of
// its attempts, so that the cloud recognises a retry of a save whose reply was lost and keeps
// what the latest attempt carried; the raw-file names its attempts gave, so that no later file
// takes one; the files the cloud surely holds for each user's record of it, so that a save
// sends again every file its record may lack; and which recordings have a save under
// way, from the press on, so that a recording has one save at a time and the questions before a
// restart, a clear or a shutdown can say that a save is still running. changed() follows the saves
// under way.
class RecordingUploads : public QObject {
    Q_OBJECT

  public:
    // A save of one recording, counted as under way while this lives.
    class Running {
      public:
        Running(RecordingUploads& uploads, std::uint64_t recording);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

      private:
        RecordingUploads& uploads_;
        std::uint64_t recording_;
    };

    using QObject::QObject;

    // The key of the next attempt to save the recording: the same key for every attempt of
    // one recording, numbered 1, 2, … in the order of the presses; another key for another
    // recording. Its file names are the recording's.
    RecordingSaveKey nextSaveAttempt(std::uint64_t recording);
    bool isRunning(std::uint64_t recording) const { return running_.contains(recording); }
    // How many recordings have a save under way.
    std::size_t recordingsSaving() const { return running_.size(); }

    // The raw-data files the cloud surely holds for the user's record of the recording: those
    // its last confirmed save named, less those an attempt since may have removed.
    std::set<std::string> filesHeld(std::uint64_t recording, const QString& user) const;
    // The cloud confirmed an attempt: its record holds what the attempt named, and only that.
    void confirmFilesHeld(std::uint64_t recording, const QString& user,
                          std::set<std::string> files);
    // An attempt the cloud did not confirm, which named the files `named` it took for held: it
    // may have been stored (its reply was lost) and have removed the files it did not name. A
    // file counts as held from now on only when it is held whichever way the attempt went.
    void attemptNotConfirmed(std::uint64_t recording, const QString& user,
                             const std::set<std::string>& named);

  signals:
    void changed();

  private:
    struct Saves {
        RecordingSaveKey key;
        std::map<QString, std::set<std::string>> filesHeld;
    };

    std::map<std::uint64_t, Saves> saves_;
    std::map<std::uint64_t, int> running_;
};

}  // namespace vg
