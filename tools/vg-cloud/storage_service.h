#pragma once

#include <QString>

#include "vg-cloud/incoming_request.h"
#include "vg-cloud/reply.h"

namespace vg::cloud {

class Authenticator;
class OrganisationRights;
class RecordingTable;

// Storage object reads: GET /storage/o/{object name as one percent-encoded segment} with
// "Authorization: Bearer T" answers the object's bytes. Only members of the organisation that
// owns the object read it, and an athlete only the objects below its own linked athlete
// ("organisations/<org>/athletes/<athlete>/…"), as the database rules have it (403); a missing
// object is 404.
class StorageService {
  public:
    StorageService(const RecordingTable& recordings, const OrganisationRights& rights,
                   const Authenticator& authenticator)
        : recordings_(recordings), rights_(rights), authenticator_(authenticator) {}

    // `objectName` is the decoded segment after "/storage/o/".
    Reply handle(const IncomingRequest& request, const QString& objectName) const;

  private:
    const RecordingTable& recordings_;
    const OrganisationRights& rights_;
    const Authenticator& authenticator_;
};

}  // namespace vg::cloud
