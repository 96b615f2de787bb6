#pragma once

#include <QString>
#include <optional>

namespace vg {

// A signed-in user as the application knows it.
class AuthUser {
  public:
    virtual ~AuthUser() = default;

    // The cloud's id of the user.
    virtual const QString& localId() const = 0;
    // The e-mail address, when the identity service gave one.
    virtual const std::optional<QString>& email() const = 0;
};

// The user of the session signed in with e-mail and password.
class WindowsAuthUser final : public AuthUser {
  public:
    WindowsAuthUser(QString localId, std::optional<QString> email)
        : localId_(std::move(localId)), email_(std::move(email)) {}

    const QString& localId() const override { return localId_; }
    const std::optional<QString>& email() const override { return email_; }

  private:
    QString localId_;
    std::optional<QString> email_;
};

}  // namespace vg
