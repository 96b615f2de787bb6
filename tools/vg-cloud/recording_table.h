#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace vg::cloud {

class CloudStore;

// A saved recording as the save call gave it.
struct StoredRecording {
    QString organisation;
    QString athlete;
    QString uid;           // who saved it
    QByteArray recording;  // its JSON text
};

// A storage object: its bytes and the organisation whose members may read it.
struct StoredObject {
    QString organisation;
    QByteArray content;
    QByteArray contentType;
};

// Saved recordings and storage objects. Objects live in the database as BLOBs under their
// names; no file is ever named after a client's path.
class RecordingTable {
  public:
    explicit RecordingTable(CloudStore& store) : store_(store) {}

    void putRecording(const QString& id, const StoredRecording& recording, qint64 savedAt);
    std::optional<StoredRecording> recording(const QString& id) const;
    int recordingCount() const;
    // The ids of the saved recordings, oldest first.
    QStringList recordingIds() const;

    // A stored recording given what a later save of it carries; its id stays.
    void replaceRecording(const QString& id, const QByteArray& recording, qint64 savedAt);

    // The save keys of one user: the recording stored under a key and the number of the latest
    // attempt stored with it (0: none numbered).
    struct SavedUnderKey {
        QString recordingId;
        qint64 attempt = 0;
    };
    void putSaveKey(const QString& uid, const QString& key, const SavedUnderKey& saved);
    std::optional<SavedUnderKey> savedUnderKey(const QString& uid, const QString& key) const;

    // Replaces an object of the same name.
    void putObject(const QString& name, const StoredObject& object, qint64 updatedAt);
    std::optional<StoredObject> object(const QString& name) const;

    // The raw-data files of a recording: those its latest save stored. A file that no
    // recording names any more is removed with its name.
    QStringList filesOf(const QString& recordingId) const;
    void addFile(const QString& recordingId, const QString& name);
    // The recordings whose files include the name.
    QStringList recordingsHolding(const QString& name) const;
    // The names beginning with `prefix` that recordings other than `recordingId` hold, in order.
    QStringList namesHeldByOthers(const QString& prefix, const QString& recordingId) const;
    void removeFile(const QString& recordingId, const QString& name);

  private:
    CloudStore& store_;
};

}  // namespace vg::cloud
