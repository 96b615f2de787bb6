/*
 * Turns the "teams" data of the active organisation into a sorted list: processSnapshot rebuilds
 * teams_ from the snapshot it is given, and the base class does the rest.
 */
#include "account/team_list_provider.h"

#include "account/name_order.h"
#include "core/errors.h"

namespace vg {

TeamListProvider::TeamListProvider(CloudDatabase database, ListSession session,
                                   ErrorCallback onError, Clock& clock, QObject* parent)
    : BaseOrganisationDataGetter(QStringLiteral("teams"), std::move(database), std::move(session),
                                 std::move(onError), clock, parent) {}

void TeamListProvider::processSnapshot(const std::optional<nlohmann::ordered_json>& snapshot) {
    // Emptied before the check, so an absent snapshot leaves no teams of an earlier one.
    teams_.clear();
    if (!snapshot) {
        log(QStringLiteral("teams: No teams yet for this organization."));
        return;
    }
    teams_ = readChildren<Team>(*snapshot, "team", &Team::fromDatabase);
    sortByLowerCaseName(teams_);
}

}  // namespace vg

#include "moc_team_list_provider.cpp"
