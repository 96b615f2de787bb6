#pragma once

#include <optional>
#include <string>
#include <vector>

#include "account/organisation_lists.h"

namespace vg::test {

// An organisation held in memory: the test sets its lists and the user's role, then calls
// reload() to announce them as a fetch would.
class InMemoryOrganisation final : public OrganisationLists {
    Q_OBJECT

  public:
    const std::vector<Team>& teams() const override { return teamList; }
    const std::vector<AthleteMetadata>& athletes() const override { return athleteList; }
    bool isAthlete() const override { return athleteAccount; }
    std::optional<std::string> linkedAthleteId() const override { return linkedAthlete; }
    bool isFetchingData() const override { return fetching; }
    bool teamListFailed() const override { return teamsFailed; }
    bool athleteListFailed() const override { return athletesFailed; }

    void reload() { emit changed(); }

    std::vector<Team> teamList;
    std::vector<AthleteMetadata> athleteList;
    bool athleteAccount = false;
    std::optional<std::string> linkedAthlete;
    bool fetching = false;
    // The list's last fetch was refused (the test empties the list itself).
    bool teamsFailed = false;
    bool athletesFailed = false;
};

}  // namespace vg::test
