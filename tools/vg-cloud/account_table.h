#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vg::cloud {

class CloudStore;

// A user who can sign in.
struct Account {
    QString uid;
    QString email;
    QString passwordHash;  // PasswordHasher form
    bool disabled = false;
};

// A refresh token's grant: whose, and until when (seconds since the epoch).
struct RefreshGrant {
    QString uid;
    qint64 expiresAt = 0;
};

// The accounts and the grants of their refresh tokens, which are kept only as SHA-256 hashes.
class AccountTable {
  public:
    explicit AccountTable(CloudStore& store) : store_(store) {}

    std::optional<Account> byUid(const QString& uid) const;
    // E-mail addresses compare without letter case.
    std::optional<Account> byEmail(const QString& email) const;
    void put(const Account& account);
    void setDisabled(const QString& uid, bool disabled);
    // The account goes; its refresh tokens stay, and are answered "user not found".
    void remove(const QString& uid);

    void putRefreshGrant(const QByteArray& tokenHash, const RefreshGrant& grant);
    std::optional<RefreshGrant> refreshGrant(const QByteArray& tokenHash) const;

  private:
    CloudStore& store_;
};

}  // namespace vg::cloud
