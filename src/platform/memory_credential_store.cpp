/*
 * Serves credential reads, writes and removals from one in-memory hash; no body ever suspends, so
 * each outcome is ready once the call returns.
 */
#include "platform/memory_credential_store.h"

namespace vg {

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(QString name) {
    const auto found = entries_.constFind(name);
    if (found == entries_.constEnd())
        co_return std::nullopt;
    co_return QString(*found);
}

QCoro::Task<> MemoryCredentialStore::write(QString name, QString value) {
    entries_.insert(name, value);
    co_return;
}

QCoro::Task<> MemoryCredentialStore::remove(QString name) {
    entries_.remove(name);
    co_return;
}

}  // namespace vg
