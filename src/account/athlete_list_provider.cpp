/*
 * Turns database replies into the athlete list. The base class does the fetching and hands over
 * either the whole node, to processSnapshot, or, when singleChildId names an athlete, one record,
 * to processChild; both replace the contents of athletes_.
 */
#include "account/athlete_list_provider.h"

#include "account/name_order.h"
#include "core/errors.h"

namespace vg {

AthleteListProvider::AthleteListProvider(CloudDatabase database, ListSession session,
                                         ErrorCallback onError, Clock& clock, QObject* parent)
    : BaseOrganisationDataGetter(QStringLiteral("athlete_metadata"), std::move(database),
                                 std::move(session), std::move(onError), clock, parent) {}

std::optional<std::string> AthleteListProvider::organisationId() const {
    return membership() ? std::optional(membership()->orgId) : std::nullopt;
}

std::optional<QString> AthleteListProvider::singleChildId() const {
    // An athlete membership without a linked athleteId falls through to nullopt, so the base then
    // fetches the whole list.
    if (membership() && membership()->isAthlete() && membership()->athleteId)
        return QString::fromStdString(*membership()->athleteId);
    return std::nullopt;
}

void AthleteListProvider::processSnapshot(const std::optional<nlohmann::ordered_json>& snapshot) {
    // Emptied first because readChildren throws when the snapshot is no object: the base reports
    // that error, and the list is then empty instead of stale.
    athletes_.clear();
    if (!snapshot) {
        log(QStringLiteral("athlete_metadata: No athletes yet for this organization."));
        return;
    }
    athletes_ = readChildren<AthleteMetadata>(
        *snapshot, "athlete", [this](const std::string& id, const nlohmann::ordered_json& record) {
            return AthleteMetadata::fromJson(id, record, organisationId());
        });
    sortByLowerCaseName(athletes_);
}

void AthleteListProvider::processChild(const std::string& id,
                                       const nlohmann::ordered_json& record) {
    athletes_ = {AthleteMetadata::fromJson(id, record, organisationId())};
}

}  // namespace vg

#include "moc_athlete_list_provider.cpp"
