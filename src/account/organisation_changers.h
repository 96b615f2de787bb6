#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/athlete_metadata.h"
#include "core/device_type.h"
#include "core/organisation_records.h"

namespace vg {

// A create went out but its answer was lost: cut short, later than the call waits, or the
// connection broke after the request could have reached the cloud. The cloud may have made
// the record; the same create sent again makes it only once. The text is for the log: the
// view words the outcome for the user.
class CreateOutcomeUnknown : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The cloud calls that add an athlete, a team or an exercise to an organisation. Each
// completes when the record was created, throws CreateOutcomeUnknown when that cannot be
// known, and otherwise throws an error whose text is shown to the user. `form` is what asked
// for the create and tells the coach its outcome: a create counts as confirmed once it is made
// while its form is still there. Until then the same create sent again (the same fields for the
// same organisation: the coach's next press after an unknown outcome, or the athlete added
// again after its dialog was closed during the save) makes one record. The callers get the
// identity token from the sign-in session themselves and refresh the organisation's lists
// afterwards. CloudOrganisationChangers sends them to the cloud functions.
class OrganisationChangers {
  public:
    virtual ~OrganisationChangers() = default;

    // The athlete joins the team of `teamId`, which must be one of `teams`.
    virtual QCoro::Task<> addNewAthlete(QString organisationId, std::vector<Team> teams,
                                        QString teamId, QString name, AthleteInfo info,
                                        std::optional<QString> idToken, QObject& form) = 0;
    virtual QCoro::Task<> addNewTeam(QString organisationId, Team team,
                                     std::optional<QString> idToken, QObject& form) = 0;
    virtual QCoro::Task<> addExerciseFor(QString organisationId, Exercise exercise,
                                         DeviceType deviceType, std::optional<QString> idToken,
                                         QObject& form) = 0;
};

}  // namespace vg
