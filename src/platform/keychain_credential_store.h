#pragma once

#include "platform/credential_store.h"

namespace vg {

// Credentials in the operating system's keychain through qtkeychain (the Windows credential
// manager, the macOS keychain, the Secret Service on Linux), under one service name. The
// library's plain-text fallback is never used: when no keychain is there, every operation
// fails and the caller keeps what it has in memory.
class KeychainCredentialStore final : public CredentialStore {
  public:
    static constexpr const char* defaultService = "Vigrant";

    explicit KeychainCredentialStore(QString service = QString::fromLatin1(defaultService));

    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<> write(QString name, QString value) override;
    QCoro::Task<> remove(QString name) override;

  private:
    QString service_;
};

}  // namespace vg
