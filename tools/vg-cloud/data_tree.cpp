/*
 * Stores a JSON tree as rows of path and leaf value, and builds nodes back from them. A write
 * clears the node's old rows and any leaf above it before it inserts the new leaves, so that no
 * path is both a leaf and the parent of others. Reads rely on that: a node is either one row of
 * its own or the rows below it.
 */
#include "vg-cloud/data_tree.h"

#include <QJsonObject>
#include <map>

#include "vg-cloud/cloud_error.h"
#include "vg-cloud/cloud_store.h"
#include "vg-cloud/json_text.h"
#include "vg-cloud/request_path.h"
#include "vg-cloud/sql_query.h"

namespace vg::cloud {

namespace {

// Paths are the keys joined by "/", which no key contains; in byte order every descendant of
// "a/b" lies between "a/b/" and "a/b0" ('0' follows '/').
QString joined(const QStringList& path) {
    return path.join(u'/');
}

// A node of the tree being rebuilt. One with neither leaf nor children is null, which is how a
// read that finds no rows ends.
struct Node {
    QJsonValue leaf;
    std::map<QString, Node> children;

    QJsonValue toJson() const {
        if (children.empty()) {
            return leaf;
        }
        QJsonObject object;
        for (const auto& [key, child] : children) {
            object.insert(key, child.toJson());
        }
        return object;
    }
};

}  // namespace

QJsonValue DataTree::read(const QStringList& path) const {
    const QString key = joined(path);
    // For "a/b" this selects "a/b" and "a/b/c" but not the sibling "a/bc", which sorts after
    // "a/b0".
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT path, value FROM tree WHERE path = ? OR "
                                  "(path >= ? AND path < ?) ORDER BY path"),
                   {key, key + u'/', key + u'0'});
    Node root;
    while (query.next()) {
        const QString leafPath = query.value(0).toString();
        const QJsonValue value =
            parseJsonValue(query.value(1).toString().toUtf8()).value_or(QJsonValue());
        // The node itself is a leaf. Its path is a prefix of its descendants' paths and so sorts
        // before them.
        if (leafPath == key) {
            return value;
        }
        Node* node = &root;
        // Drops the key and its slash: reading "a/b", the row "a/b/c/d" becomes "c/d" and is hung
        // under child c as d.
        for (const QString& part : leafPath.mid(key.size() + 1).split(u'/')) {
            node = &node->children[part];
        }
        node->leaf = value;
    }
    return root.toJson();
}

bool DataTree::hasKeyNames(const QJsonValue& value) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!RequestPath::isKey(it.key()) || !hasKeyNames(it.value())) {
                return false;
            }
        }
    }
    // An array is one leaf, names inside it included.
    return true;
}

void DataTree::write(const QStringList& path, const QJsonValue& value) {
    if (!hasKeyNames(value)) {
        throw CloudError("a member name of the value at " + joined(path).toStdString() +
                         " is not a key");
    }
    const QString key = joined(path);
    // The deletes and inserts belong together: the savepoint is released only once the last leaf
    // is in, so a failure on the way does not leave half a subtree.
    CloudStore::Savepoint step(store_);
    SqlQuery(store_.database(),
             QStringLiteral("DELETE FROM tree WHERE path = ? OR (path >= ? AND path < ?)"),
             {key, key + u'/', key + u'0'});
    // A leaf above the node would hide it from reads. Writing a/b/c removes leaves at "a" and
    // "a/b"; their other descendants stay.
    for (qsizetype length = 1; length < path.size(); ++length) {
        SqlQuery(store_.database(), QStringLiteral("DELETE FROM tree WHERE path = ?"),
                 {joined(path.first(length))});
    }
    insertLeaves(key, value);
    step.release();
}

// Goes down through objects and stores one row per leaf: {"b":1,"c":{"d":2}} at "a" gives "a/b"
// and "a/c/d". Null and empty objects add no row, so after the delete in write() they leave
// nothing there.
void DataTree::insertLeaves(const QString& key, const QJsonValue& value) {
    if (value.isNull() || value.isUndefined()) {
        return;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            insertLeaves(key + u'/' + it.key(), it.value());
        }
        return;
    }
    SqlQuery(store_.database(), QStringLiteral("INSERT INTO tree (path, value) VALUES (?, ?)"),
             {key, QString::fromUtf8(jsonText(value))});
}

}  // namespace vg::cloud
