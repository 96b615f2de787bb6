#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>
#include <vector>

#include "core/athlete_metadata.h"
#include "core/device_type.h"
#include "core/organisation_records.h"

namespace vg {

// The cloud calls that add an athlete, a team or an exercise to an organisation. Each
// completes when the record was created and throws an error whose text is shown to the user
// otherwise. The callers get the identity token from the sign-in session themselves and
// refresh the organisation's lists afterwards. CloudOrganisationChangers sends them to the
// cloud functions.
class OrganisationChangers {
  public:
    virtual ~OrganisationChangers() = default;

    // The athlete joins the team of `teamId`, which must be one of `teams`.
    virtual QCoro::Task<> addNewAthlete(QString organisationId, std::vector<Team> teams,
                                        QString teamId, QString name, AthleteInfo info,
                                        std::optional<QString> idToken) = 0;
    virtual QCoro::Task<> addNewTeam(QString organisationId, Team team,
                                     std::optional<QString> idToken) = 0;
    virtual QCoro::Task<> addExerciseFor(QString organisationId, Exercise exercise,
                                         DeviceType deviceType, std::optional<QString> idToken) = 0;
};

}  // namespace vg
