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
    if (membership() && membership()->isAthlete() && membership()->athleteId)
        return QString::fromStdString(*membership()->athleteId);
    return std::nullopt;
}

void AthleteListProvider::processSnapshot(const std::optional<nlohmann::ordered_json>& snapshot) {
    athletes_.clear();
    if (!snapshot) {
        log(QStringLiteral("athlete_metadata: No athletes yet for this organization."));
        return;
    }
    if (!snapshot->is_object())
        throw TypeError("the athlete list is not an object");
    for (const auto& [id, record] : snapshot->items()) {
        try {
            if (!record.is_object())
                throw TypeError("athlete " + id + " is not an object");
            athletes_.push_back(AthleteMetadata::fromJson(id, record, organisationId()));
        } catch (const std::exception& e) {
            log(QStringLiteral("Error parsing athlete: ") + QString::fromUtf8(e.what()));
        }
    }
    sortByLowerCaseName(athletes_);
}

void AthleteListProvider::processChild(const std::string& id,
                                       const nlohmann::ordered_json& record) {
    athletes_ = {AthleteMetadata::fromJson(id, record, organisationId())};
}

}  // namespace vg
