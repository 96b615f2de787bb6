#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

namespace vg {

class AuthProviderInterface;
class Clock;
class OrganisationChangers;
class OrganisationProvider;
class ViewDialogHost;

// What the athlete and team dialogs are opened with: the active organisation and its lists,
// the session that gives the identity token, the create calls, the window's dialog host and
// the clock.
struct OrganisationDialogServices {
    OrganisationProvider& organisation;
    AuthProviderInterface& auth;
    OrganisationChangers& changers;
    ViewDialogHost& dialogs;
    Clock& clock;
};

// Open the athlete form (in its 400-wide frame) or the team dialog over the window for the
// active organisation, with a fresh identity token from the session (none when it gives
// none), and complete when the dialog has closed. After a save the organisation's lists are
// fetched again, so that the new record appears in the pickers. The athlete form preselects
// the team of `teamId` when it is one of the organisation's.
QCoro::Task<> openAddAthleteDialog(OrganisationDialogServices services,
                                   std::optional<QString> teamId);
QCoro::Task<> openAddTeamDialog(OrganisationDialogServices services);

}  // namespace vg
