#pragma once

#include <QString>

namespace vg::cloud {

class CloudStore;

// Fills an emptied store from a seed file, in one transaction:
//   "project_id": the token audience;
//   "settings": {"token_lifetime_seconds" (3600), "pbkdf2_iterations" (100000),
//                "separate_credential_errors" (false)};
//   "api_keys", "crash_keys": lists of texts;
//   "accounts": [{"uid", "email", "password" (hashed on import) or "password_hash",
//                 "disabled"}];
//   "database": the realtime database as the application reads it;
//   "objects": [{"name": "organisations/{org}/…", "content_type", "text" or "base64"}];
//   "registry": {"serial_numbers": [rows], "calibrations": [rows]}, oldest first, kept as
//               written.
// `passwordIterations`, when above 0, stands in for the seed's "pbkdf2_iterations".
// Fails with CloudError naming what is wrong; the store is then left as it was.
class SeedImporter {
  public:
    static void import(const QString& seedFile, CloudStore& store, int passwordIterations = 0);
};

}  // namespace vg::cloud
