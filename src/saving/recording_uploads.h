#pragma once

#include <QString>
#include <cstdint>
#include <map>

namespace vg {

// What the saving side remembers of the cloud saves between one press and the next, tied to
// the recording (ForceDataContainer::recordingNumber) each belongs to: the recording's save
// key, made once for it, so that the cloud recognises a retry of a save whose reply was lost;
// and which recordings have an upload running, so that the questions before a restart or a
// clear can say that a save is still running.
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

    // The recording's save key: the same for every save of one recording, another for the
    // next recording.
    QString saveKeyOf(std::uint64_t recording);
    bool isRunning(std::uint64_t recording) const { return running_.contains(recording); }

  private:
    std::uint64_t keyedRecording_ = 0;
    QString key_;
    std::map<std::uint64_t, int> running_;
};

}  // namespace vg
