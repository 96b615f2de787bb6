#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>
#include <vector>

#include "core/athlete_metadata.h"
#include "core/organisation_records.h"

namespace vg {

// The cloud calls that add an athlete or a team to an organisation. Each completes when the
// record was created and throws an error whose text is shown to the user otherwise.
class OrganisationChangers {
  public:
    virtual ~OrganisationChangers() = default;

    virtual QCoro::Task<> addNewAthlete(QString organisationId, std::vector<Team> teams,
                                        QString teamId, QString name, AthleteInfo info,
                                        std::optional<QString> idToken) = 0;
    virtual QCoro::Task<> addNewTeam(QString organisationId, Team team,
                                     std::optional<QString> idToken) = 0;
};

}  // namespace vg
