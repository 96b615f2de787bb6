/*
 * Answers REST reads of the data tree, and one kind of write, after deciding who may touch the
 * path. The path is first matched to a rule, which also names the organisation and the user or
 * athlete it concerns. The caller's token is then checked, and the rule is weighed against the
 * caller's membership and role. A PUT has to pass the same read rule before its own, narrower
 * conditions are looked at.
 */
#include "vg-cloud/database_service.h"

#include <QJsonObject>
#include <algorithm>

#include "vg-cloud/authenticator.h"
#include "vg-cloud/data_tree.h"
#include "vg-cloud/organisation_rights.h"
#include "vg-cloud/request_path.h"

namespace vg::cloud {

namespace {

// Which rule guards a path.
enum class Guard {
    // The default of a Rule, so a path that nothing matches is answered 400 before the token is
    // looked at.
    unknown,
    everyone,       // the version record
    ownUser,        // users/{uid}…
    member,         // organisations/{org}/name, teams, exercises, tag_library
    ownMembership,  // organisations/{org}/members/{uid}…
    athleteList,    // organisations/{org}/athlete_metadata
    athleteRecord,  // organisations/{org}/athlete_metadata/{id}…
};

struct Rule {
    Guard guard = Guard::unknown;
    QString organisation;
    QString subject;  // the user of ownUser and ownMembership, the athlete of athleteRecord
};

// Goes by the leading keys, so a rule also covers what lies deeper: teams/t1/name falls under the
// same rule as teams. The exceptions are name, which matches only at its exact depth, and the bare
// members node, which has no rule because it would show the whole list.
Rule ruleFor(const QStringList& path) {
    const auto size = path.size();
    if (size >= 2 && path[0] == u"vigrant_versions" && path[1] == u"vigrant_2") {
        return {Guard::everyone, {}, {}};
    }
    if (size >= 2 && path[0] == u"users") {
        return {Guard::ownUser, {}, path[1]};
    }
    if (size < 3 || path[0] != u"organisations") {
        return {};
    }
    const QString& organisation = path[1];
    const QString& node = path[2];
    if (node == u"name" && size == 3) {
        return {Guard::member, organisation, {}};
    }
    if (node == u"teams" || node == u"exercises" || node == u"tag_library") {
        return {Guard::member, organisation, {}};
    }
    if (node == u"members" && size >= 4) {
        return {Guard::ownMembership, organisation, path[3]};
    }
    // The fourth key, if there is one, is the athlete: athlete_metadata alone is the list,
    // athlete_metadata/a1/name belongs to the record a1.
    if (node == u"athlete_metadata") {
        return size == 3 ? Rule{Guard::athleteList, organisation, {}}
                         : Rule{Guard::athleteRecord, organisation, path[3]};
    }
    return {};
}

Reply badRequest(const QString& message) {
    return Reply::json(400, QJsonObject{{"error", message}});
}

// The body is the same for each refusal; only the header tells the reasons apart.
Reply permissionDenied(const QByteArray& reason) {
    return Reply::json(401, QJsonObject{{"error", "Permission denied"}})
        .withHeader("X-VG-Refusal", reason);
}

// Why the caller may not read the node; empty when it may.
QByteArray readRefusal(const Rule& rule, const Caller& caller, const OrganisationRights& rights) {
    // Settled before the membership lookup, since a path under users names no organisation.
    if (rule.guard == Guard::ownUser) {
        return rule.subject == caller.uid ? QByteArray() : "not-owner";
    }
    const std::optional<Membership> membership = rights.membership(rule.organisation, caller.uid);
    if (!membership) {
        return "not-member";
    }
    switch (rule.guard) {
        case Guard::ownMembership:
            return rule.subject == caller.uid ? QByteArray() : "not-owner";
        case Guard::athleteList:
            // The list holds other athletes' records too, so an athlete member is refused it as a
            // whole, its own record included.
            return membership->role == MemberRole::athlete ? "athlete-scope" : QByteArray();
        case Guard::athleteRecord:
            // An athlete linked to a1 may read a1 and what is below it but not a2; the other roles
            // may read both.
            return membership->role == MemberRole::athlete &&
                           rule.subject != membership->linkedAthleteId
                       ? "athlete-scope"
                       : QByteArray();
        // Reached for Guard::member, where being a member is enough.
        default:
            return {};
    }
}

}  // namespace

Reply DatabaseService::handle(const IncomingRequest& request, QStringList path) const {
    const bool isGet = request.method == "GET";
    if (!isGet && request.method != "PUT") {
        return Reply::json(405, QJsonObject{{"error", "Method not allowed"}});
    }
    if (path.isEmpty() || !path.last().endsWith(u".json")) {
        return badRequest(QStringLiteral("Invalid path: a database path ends in .json"));
    }
    // Takes off the five characters of ".json" before the keys are checked and matched, as the dot
    // is not allowed in a key.
    path.last().chop(5);
    if (!std::all_of(path.begin(), path.end(), RequestPath::isKey)) {
        return badRequest(
            QStringLiteral("Invalid path: keys are 1-128 bytes without / . # $ [ ] or control "
                           "characters"));
    }
    const Rule rule = ruleFor(path);
    if (rule.guard == Guard::unknown) {
        return badRequest(QStringLiteral("Invalid path: ") + path.join(u'/'));
    }
    // Answered ahead of the token check, so the version record can be read without one; a PUT to
    // it is refused for everybody.
    if (rule.guard == Guard::everyone) {
        return isGet ? Reply::json(200, tree_.read(path)) : permissionDenied("read-only");
    }
    const AuthCheck auth =
        authenticator_.check(request.queryItem("auth").value_or(QString()).toUtf8());
    if (!auth.caller) {
        return permissionDenied(auth.refusal);
    }
    if (const QByteArray refusal = readRefusal(rule, *auth.caller, rights_); !refusal.isEmpty()) {
        return permissionDenied(refusal);
    }
    return isGet ? Reply::json(200, tree_.read(path)) : put(request, path, auth.caller->uid);
}

Reply DatabaseService::put(const IncomingRequest& request, const QStringList& path,
                           const QString& uid) const {
    // The uid is the token's, not the path's, so a user can write only its own active
    // organisation. Any other path that passed the read rule is read-only.
    if (path !=
        QStringList{QStringLiteral("users"), uid, QStringLiteral("active_organisation_vg2")}) {
        return permissionDenied("read-only");
    }
    const std::optional<QJsonValue> value = parseJsonValue(request.body);
    if (!value) {
        return badRequest(
            QStringLiteral("Invalid data; couldn't parse JSON object, array, or value."));
    }
    // The value must be the id of an organisation the user belongs to. This also turns away null,
    // which the tree would take as a removal.
    if (!value->isString() || !rights_.organisationsOf(uid).contains(value->toString())) {
        return permissionDenied("not-user-organisation");
    }
    tree_.write(path, *value);
    return Reply::json(200, *value);
}

}  // namespace vg::cloud
