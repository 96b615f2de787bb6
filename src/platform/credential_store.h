#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vg {

// The store cannot be used: no keychain on this system, access refused, or a failed write.
class CredentialStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where secrets that must outlive the run (the session's tokens) are kept: the operating
// system's protected per-user storage, or memory only. Entries are texts under names; every
// operation may complete later and fails with CredentialStoreError.
class CredentialStore {
  public:
    virtual ~CredentialStore() = default;

    // The entry's text, none when there is no such entry.
    virtual QCoro::Task<std::optional<QString>> read(QString name) = 0;
    virtual QCoro::Task<> write(QString name, QString value) = 0;
    // Removing an entry that does not exist succeeds.
    virtual QCoro::Task<> remove(QString name) = 0;
};

// The store the settings name: "system" (the keychain, service "Vigrant") or "memory".
// Throws std::invalid_argument for another name.
std::unique_ptr<CredentialStore> makeCredentialStore(const QString& kind);

}  // namespace vg
