#pragma once

#include <QStringList>

#include "vg-cloud/incoming_request.h"
#include "vg-cloud/reply.h"

namespace vg::cloud {

class Authenticator;
class DataTree;
class OrganisationRights;

// The realtime database over REST: GET {path}.json?auth=T of the nodes the application reads,
// and the one write it makes, PUT users/{uid}/active_organisation_vg2.json. Rules:
// users/{uid} for that user only; under organisations/{org} members only, members/{uid} for
// that user only, and an athlete member reads within athlete_metadata only its linked record;
// the version record needs no token. Refusals are 401 {"error":"Permission denied"} with the
// reason in the header "X-VG-Refusal"; unknown paths and bad keys are 400.
class DatabaseService {
  public:
    DatabaseService(DataTree& tree, const OrganisationRights& rights,
                    const Authenticator& authenticator)
        : tree_(tree), rights_(rights), authenticator_(authenticator) {}

    // `path` is the decoded path after "/db/", its last segment still ending in ".json".
    Reply handle(const IncomingRequest& request, QStringList path) const;

  private:
    Reply put(const IncomingRequest& request, const QStringList& path, const QString& uid) const;

    DataTree& tree_;
    const OrganisationRights& rights_;
    const Authenticator& authenticator_;
};

}  // namespace vg::cloud
