#include "account/pending_create_keys.h"

#include <QUuid>

namespace vg {

QString PendingCreateKeys::keyFor(const std::string& what) {
    QString& key = keys_[what];
    if (key.isEmpty())
        key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return key;
}

void PendingCreateKeys::confirm(const std::string& what, const QString& key) {
    // A create of the same fields sent after this one was confirmed has a key of its own, which
    // stays until that create is confirmed too.
    const auto pending = keys_.find(what);
    if (pending != keys_.end() && pending->second == key)
        keys_.erase(pending);
}

}  // namespace vg
