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

    // The save key of a stored recording, and the recording stored under a key.
    void putSaveKey(const QString& key, const QString& recordingId);
    std::optional<QString> recordingIdOfKey(const QString& key) const;

    // Replaces an object of the same name.
    void putObject(const QString& name, const StoredObject& object, qint64 updatedAt);
    std::optional<StoredObject> object(const QString& name) const;

  private:
    CloudStore& store_;
};

}  // namespace vg::cloud
