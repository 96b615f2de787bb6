#include "platform/credential_store.h"

#include <stdexcept>

#include "platform/keychain_credential_store.h"
#include "platform/memory_credential_store.h"

namespace vg {

std::unique_ptr<CredentialStore> makeCredentialStore(const QString& kind) {
    if (kind == QLatin1String("system"))
        return std::make_unique<KeychainCredentialStore>();
    if (kind == QLatin1String("memory"))
        return std::make_unique<MemoryCredentialStore>();
    throw std::invalid_argument("Unknown credential store \"" + kind.toStdString() + "\"");
}

}  // namespace vg
