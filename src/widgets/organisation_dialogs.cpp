/*
 * Opens the forms that add an athlete or a team to the active organisation. Both functions first
 * wait for an identity token, then hand the dialog host a named request whose builder creates the
 * form, and finish once the host's call completes. The form gets two callbacks: one that reloads
 * the organisation's lists, and one that closes the dialog under the name it was opened with.
 */
#include "widgets/organisation_dialogs.h"

#include <QPointer>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "platform/run_detached.h"
#include "widgets/add_athlete_dialog.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// The session's token, none when nobody is signed in or it cannot give one: the cloud then
// refuses the call and the form shows its failure.
QCoro::Task<std::optional<QString>> dialogIdToken(AuthProviderInterface& auth) {
    if (auth.currentUser() == nullptr)
        co_return std::nullopt;
    std::optional<QString> token;
    try {
        // An exception ends here rather than in the caller, so a failed token read still lets the
        // dialog open, just without a token.
        token = co_await auth.getIdToken();
    } catch (const std::exception&) {
        token.reset();
    }
    co_return token;
}

// Fetches the organisation's lists again once a record was added, by reads made after it: one
// under way may have begun before the record existed.
std::function<void()> refreshAfterSave(OrganisationProvider& organisation) {
    // The callback may outlive the provider. The guarded pointer turns null when the provider is
    // destroyed, and the refresh is then skipped.
    QPointer<OrganisationProvider> provider(&organisation);
    return [provider] {
        if (provider)
            runDetached(provider->refreshData(ListRefresh::newRead), "OrganisationDialogs",
                        "Refreshing the lists");
    };
}

}  // namespace

QCoro::Task<> openAddAthleteDialog(OrganisationDialogServices services,
                                   std::optional<QString> teamId) {
    const std::optional<QString> token = co_await dialogIdToken(services.auth);
    ViewDialogHost& dialogs = services.dialogs;
    const QString name = QString::fromLatin1(AddAthleteSingleDialogWrapper::dialogName);
    DialogRequest request;
    request.name = name;
    // The copied struct holds references, so the services themselves must outlive this builder and
    // the form made from it. The teams and the active organisation are read when the builder runs,
    // after the wait for the token.
    request.build = [services, teamId, token, name]() -> QWidget* {
        OrganisationProvider& organisation = services.organisation;
        ViewDialogHost* host = &services.dialogs;
        auto* content = new AddAthleteDialogContent(
            {services.changers, services.dialogs, services.clock}, organisation.teams(),
            organisation.activeOrganisationId(), teamId, token, refreshAfterSave(organisation),
            [host, name] { host->closeDialog(name); });
        return new AddAthleteSingleDialogWrapper(content);
    };
    co_await dialogs.openWidgetDialog(std::move(request));
}

QCoro::Task<> openAddTeamDialog(OrganisationDialogServices services) {
    const std::optional<QString> token = co_await dialogIdToken(services.auth);
    ViewDialogHost& dialogs = services.dialogs;
    const QString name = QString::fromLatin1(AddTeamDialog::dialogName);
    DialogRequest request;
    request.name = name;
    // The name is captured by value because the close callback uses it long after the request has
    // been moved away.
    request.build = [services, token, name]() -> QWidget* {
        OrganisationProvider& organisation = services.organisation;
        ViewDialogHost* host = &services.dialogs;
        return new AddTeamDialog({services.changers, services.dialogs, services.clock},
                                 organisation.activeOrganisationId(), token,
                                 refreshAfterSave(organisation),
                                 [host, name] { host->closeDialog(name); });
    };
    co_await dialogs.openWidgetDialog(std::move(request));
}

}  // namespace vg
