#pragma once

#include <QJsonValue>
#include <QStringList>

namespace vg::cloud {

class CloudStore;

// The realtime database: a tree of JSON values addressed by paths of keys. Every value but an
// object is a leaf stored under its path, so that a read of any node gathers its leaves and a
// write replaces a whole subtree. As in the real service, empty objects do not exist and null
// removes.
class DataTree {
  public:
    explicit DataTree(CloudStore& store) : store_(store) {}

    // The node at the path; null when there is nothing there.
    QJsonValue read(const QStringList& path) const;
    // Replaces the node at the path (and any leaf above it) with the value, whole or not at
    // all. Fails with CloudError, changing nothing, when a member name of the value is not a
    // key (RequestPath::isKey): such a name would split or vanish in the stored paths.
    void write(const QStringList& path, const QJsonValue& value);

    // Whether every member name of the value's objects, at every depth, is a key (an array is
    // one leaf and keeps its own).
    static bool hasKeyNames(const QJsonValue& value);

  private:
    void insertLeaves(const QString& key, const QJsonValue& value);

    CloudStore& store_;
};

}  // namespace vg::cloud
