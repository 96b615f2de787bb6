#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "core/athlete_metadata.h"
#include "core/organisation_records.h"

namespace vg {

// The active organisation's lists as the shared choices read them: its teams and athletes, the
// signed-in user's role in it, and whether the lists are being fetched. The organisation
// provider implements it; changed() follows every change of the lists, the membership or the
// flag.
class OrganisationLists : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    virtual const std::vector<Team>& teams() const = 0;
    virtual const std::vector<AthleteMetadata>& athletes() const = 0;
    // The user's membership of the active organisation has the athlete role.
    virtual bool isAthlete() const = 0;
    // The athlete the membership is linked to, none when it names none.
    virtual std::optional<std::string> linkedAthleteId() const = 0;
    // True while the organisation's lists are being fetched.
    virtual bool isFetchingData() const = 0;
    // The last fetch of the team or athlete list could not read it (refused, no reply in time,
    // no connection, no JSON): what the list lacks is for want of an answer, not because the
    // organisation has no entries, and what was chosen from it still stands. Lists that are
    // never fetched never fail.
    virtual bool teamListFailed() const { return false; }
    virtual bool athleteListFailed() const { return false; }

  signals:
    void changed();
};

}  // namespace vg
