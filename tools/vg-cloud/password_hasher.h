#pragma once

#include <QString>

namespace vg::cloud {

// Salted PBKDF2-HMAC-SHA256 password hashes, stored as
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>" so that a change of the iteration
// setting leaves older hashes readable.
class PasswordHasher {
  public:
    static QString hash(const QString& password, int iterations);

    // False also for a stored text that is not a hash of this form.
    static bool verify(const QString& password, const QString& stored);
};

}  // namespace vg::cloud
