#pragma once

#include <QString>
#include <cstdint>
#include <map>

#include "account/recording_save_key.h"

namespace vg {

// What the saving side remembers of the cloud saves between one press and the next, tied to
// the recording (ForceDataContainer::recordingNumber) each belongs to: the recording's save
// key, made once for it, with the number of its attempts, so that the cloud recognises a retry
// of a save whose reply was lost and keeps what the latest attempt carried; and which
// recordings have an upload running, so that the questions before a restart or a clear can say
// that a save is still running.
class RecordingUploads {
  public:
    // An upload of one recording, counted as running while this lives.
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

    // The key of the next attempt to save the recording: the same key for every attempt of
    // one recording, numbered 1, 2, …; another key for the next recording.
    RecordingSaveKey nextSaveAttempt(std::uint64_t recording);
    bool isRunning(std::uint64_t recording) const { return running_.contains(recording); }

  private:
    std::uint64_t keyedRecording_ = 0;
    RecordingSaveKey last_;
    std::map<std::uint64_t, int> running_;
};

}  // namespace vg
