/*
 * Answers a read of a stored object after a chain of checks, each of which returns its own
 * refusal: method, bearer token, object, membership, then athlete scope. Refusals share one JSON
 * error shape, and those about identity or rights also name their reason in the X-VG-Refusal
 * header.
 */
#include "vg-cloud/storage_service.h"

#include <QJsonObject>

#include "vg-cloud/authenticator.h"
#include "vg-cloud/organisation_rights.h"
#include "vg-cloud/recording_table.h"

namespace vg::cloud {

namespace {

Reply storageFailure(int status, const QString& message) {
    return Reply::json(status,
                       QJsonObject{{"error", QJsonObject{{"code", status}, {"message", message}}}});
}

}  // namespace

Reply StorageService::handle(const IncomingRequest& request, const QString& objectName) const {
    if (request.method != "GET") {
        return storageFailure(405, QStringLiteral("Storage objects are read with GET"));
    }
    const AuthCheck auth = authenticator_.check(Authenticator::bearerToken(request));
    if (!auth.caller) {
        return storageFailure(401, QStringLiteral("Unauthenticated"))
            .withHeader("X-VG-Refusal", auth.refusal);
    }
    // This lookup comes before the membership check because the object's record names the
    // organisation whose members may read it.
    const std::optional<StoredObject> object = recordings_.object(objectName);
    if (!object) {
        return storageFailure(404, QStringLiteral("No object ") + objectName);
    }
    const std::optional<Membership> membership =
        rights_.membership(object->organisation, auth.caller->uid);
    if (!membership) {
        return storageFailure(403, QStringLiteral("Permission denied"))
            .withHeader("X-VG-Refusal", "not-member");
    }
    // As in the database: an athlete sees only its own athlete's records.
    if (membership->role == MemberRole::athlete &&
        (membership->linkedAthleteId.isEmpty() ||
         !objectName.startsWith(QStringLiteral("organisations/%1/athletes/%2/")
                                    .arg(object->organisation, membership->linkedAthleteId)))) {
        // The slash that ends the prefix matters: without it, an athlete linked to "a1" would also
        // match the objects of "a10".
        return storageFailure(403, QStringLiteral("Permission denied"))
            .withHeader("X-VG-Refusal", "athlete-scope");
    }
    return Reply{200, {{"Content-Type", object->contentType}}, object->content};
}

}  // namespace vg::cloud
