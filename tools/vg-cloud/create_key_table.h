#pragma once

#include <QString>
#include <optional>

namespace vg::cloud {

class CloudStore;

// The keys that users gave their writes (create_athlete, create_team, create_exercise, and the
// registry's record_serial_number and record_channel_calibration), each with the record its
// first call made. A key is its user's own: another user's key of the same text is another
// write.
class CreateKeyTable {
  public:
    explicit CreateKeyTable(CloudStore& store) : store_(store) {}

    // What a key's first call made: the function, where it made the record (the organisation;
    // for the registry, the device type) and the new record's id.
    struct Created {
        QString function;
        QString organisation;
        QString recordId;
    };
    void put(const QString& uid, const QString& key, const Created& created);
    std::optional<Created> created(const QString& uid, const QString& key) const;

  private:
    CloudStore& store_;
};

}  // namespace vg::cloud
