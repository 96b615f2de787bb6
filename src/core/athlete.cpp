/*
 * Builds an athlete on top of its metadata record and describes it in one line. The base takes its
 * values in the order id, organisation, team, name, unlike the constructor's parameters.
 */
#include "core/athlete.h"

namespace vg {

Athlete::Athlete(std::string id, std::string name, std::optional<std::string> organisationId,
                 std::string teamId, AthleteOptions options)
    : AthleteMetadata{std::move(id), std::move(organisationId), std::move(teamId), std::move(name),
                      std::move(options.athleteInfo)},
      athleteAttributesExcel(std::move(options.athleteAttributesExcel)) {}

std::string Athlete::toString() const {
    return "name: " + name + "  id: " + id + "  teamId: " + teamId +
           "  sessions.length: " + std::to_string(sessions.size());
}

}  // namespace vg
