#include "account/team_list_provider.h"

#include "account/name_order.h"
#include "core/errors.h"

namespace vg {

TeamListProvider::TeamListProvider(CloudDatabase database, ListSession session,
                                   ErrorCallback onError, Clock& clock, QObject* parent)
    : BaseOrganisationDataGetter(QStringLiteral("teams"), std::move(database), std::move(session),
                                 std::move(onError), clock, parent) {}

void TeamListProvider::processSnapshot(const std::optional<nlohmann::ordered_json>& snapshot) {
    teams_.clear();
    if (!snapshot) {
        log(QStringLiteral("teams: No teams yet for this organization."));
        return;
    }
    if (!snapshot->is_object())
        throw TypeError("the team list is not an object");
    for (const auto& [id, record] : snapshot->items()) {
        try {
            if (!record.is_object())
                throw TypeError("team " + id + " is not an object");
            teams_.push_back(Team::fromDatabase(id, record));
        } catch (const std::exception& e) {
            log(QStringLiteral("Error parsing team: ") + QString::fromUtf8(e.what()));
        }
    }
    sortByLowerCaseName(teams_);
}

}  // namespace vg
