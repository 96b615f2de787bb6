/*
 * Answers what a user may do by reading single paths of the database tree. Nothing is cached, so
 * each call sees the tree as it stands then. Membership and roles come from the organisation's own
 * record, the administrator flag and the organisation list from the user's.
 */
#include "vg-cloud/organisation_rights.h"

#include <QJsonArray>
#include <QJsonObject>

#include "vg-cloud/data_tree.h"

namespace vg::cloud {

std::optional<Membership> OrganisationRights::membership(const QString& organisation,
                                                         const QString& uid) const {
    const QJsonValue record =
        tree_.read({QStringLiteral("organisations"), organisation, QStringLiteral("members"), uid});
    // No member record means no membership at all, whereas a record with a missing or unknown role
    // still counts, as a coach.
    if (!record.isObject()) {
        return std::nullopt;
    }
    const QString role = record[QStringLiteral("role")].toString().toLower();
    Membership membership;
    membership.role = role == u"owner"     ? MemberRole::owner
                      : role == u"athlete" ? MemberRole::athlete
                                           : MemberRole::coach;
    membership.linkedAthleteId = record[QStringLiteral("linked_athlete_id")].toString();
    return membership;
}

bool OrganisationRights::isAdmin(const QString& uid) const {
    // Only a JSON true counts: the text "true", the number 1 and a missing flag all give false.
    return tree_.read({QStringLiteral("users"), uid, QStringLiteral("is_admin")}) ==
           QJsonValue(true);
}

QStringList OrganisationRights::organisationsOf(const QString& uid) const {
    QStringList organisations;
    const QJsonValue list =
        tree_.read({QStringLiteral("users"), uid, QStringLiteral("organisations")});
    // toArray() gives an empty array for a missing or differently typed value, so such a user has
    // no organisations.
    for (const QJsonValue& id : list.toArray()) {
        if (id.isString()) {
            organisations.append(id.toString());
        }
    }
    return organisations;
}

bool OrganisationRights::hasAthlete(const QString& organisation, const QString& athleteId) const {
    return tree_
        .read({QStringLiteral("organisations"), organisation, QStringLiteral("athlete_metadata"),
               athleteId})
        .isObject();
}

bool OrganisationRights::hasTeam(const QString& organisation, const QString& teamId) const {
    return tree_
        .read({QStringLiteral("organisations"), organisation, QStringLiteral("teams"), teamId})
        .isObject();
}

}  // namespace vg::cloud
