#pragma once

#include <QSet>
#include <QString>
#include <memory>

namespace vg {

// The raw-file names given to one recording's trials by every attempt to save it: a file that a
// later attempt sends (after a lost reply, after a change made during a save, for another user
// of the same computer) takes a name none of them has, since the cloud would replace a file of
// that name under the record that names it. Also the names the cloud said another recording
// holds (another computer's recording, or one of the hour a clock change gives twice, whose
// trials carry the same local second): no file of this recording takes one of them.
class RawFileNames {
  public:
    bool isTaken(const QString& path) const {
        return taken_.contains(path) || heldElsewhere_.contains(path);
    }
    void take(const QString& path) { taken_.insert(path); }

    bool isHeldElsewhere(const QString& path) const { return heldElsewhere_.contains(path); }
    // Whether the name was not known to be another recording's before.
    bool holdElsewhere(const QString& path) {
        if (heldElsewhere_.contains(path))
            return false;
        heldElsewhere_.insert(path);
        return true;
    }

  private:
    QSet<QString> taken_;
    QSet<QString> heldElsewhere_;
};

// What names one attempt to save a recording: the recording's key, the same for every attempt
// to save it, and the attempt's number, counted from 1. The cloud keeps one recording per key
// of its user, holding what the latest attempt carried, whatever order the attempts reach it
// in. `fileNames` are the recording's own, shared by its attempts (none: the attempt names its
// files alone).
struct RecordingSaveKey {
    QString key;
    int attempt = 1;
    std::shared_ptr<RawFileNames> fileNames;
    // The user who pressed Save: the attempt goes out under that user's session or not at all
    // (empty: under whoever is signed in when it goes out).
    QString userId;
};

}  // namespace vg
