#pragma once

#include <QString>
#include <map>
#include <string>

namespace vg {

// The key of each create (an athlete, a team, an exercise) that was sent and that the cloud has
// not confirmed, by what it creates: its function, its organisation and the record's fields as
// the form gave them. The same create sent again (the coach's next press of the same form after
// a reply that was lost or late, or the same athlete added again after its dialog was closed
// during the save) carries the first one's key, and the cloud makes one record for the key.
// Once the cloud has confirmed the record, the key is done with: the next create of the same
// fields is another record, as the coach asked.
class PendingCreateKeys {
  public:
    // The key of the create of `what`: the pending one's, or a new one.
    QString keyFor(const std::string& what);
    // The cloud confirmed the record made under `key` for `what`.
    void confirm(const std::string& what, const QString& key);

  private:
    std::map<std::string, QString> keys_;
};

}  // namespace vg
