// The tour's steps of the version check and the organisation's records: the update message
// that a record recommending a newer version brings at start-up, and a team and an athlete
// added through their dialogs against vg-cloud (the save tab's pickers, which open them in the
// application, are not part of it yet: the steps open them as the pickers will).
#include <QComboBox>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "account/auth_provider_interface.h"
#include "account/force_update_provider.h"
#include "account/organisation_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "tour_context.h"
#include "tour_operation.h"
#include "vg-cloud/data_tree.h"
#include "widgets/add_athlete_dialog.h"
#include "widgets/gender_selector.h"
#include "widgets/organisation_dialogs.h"
#include "widgets/ov_form_field.h"
#include "widgets/titled_snackbar_view.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

// Sign-ins hash the demo passwords with the seed's full work factor.
constexpr int kRecordsSignInWait = 60'000;
// The team steps and the athlete steps share this name: teamFormFilled types it, teamSaved looks
// for it among the teams, and athleteFormFilled finds the team's id by it and expects it in the
// dropdown. An edit here reaches all of them.
constexpr const char* kTourTeam = "Tour Team";
constexpr const char* kTourAthlete = "Tess Tour";

// Dereferences both the application and its root without a check, so a step may call it only once
// the two exist.
AppRoot& tourRoot(TourContext& context) {
    return *context.app->root();
}

// Gathers what the dialog openers need from the running application, so a form opened here works
// on the same providers, dialog host and clock as the rest of the tour.
OrganisationDialogServices dialogServices(TourContext& context) {
    const AppRoot::Providers& providers = tourRoot(context).providers();
    return {providers.organisation, providers.auth, tourRoot(context).organisationChangers(),
            context.app->dialogHost(), context.app->clock()};
}

// Joins title and message with a bar so that one comparison checks both. A snackbar with an empty
// title therefore starts with the separator, as in "|Athlete added successfully", while no
// snackbar at all gives an empty string.
QString currentSnackbarText(TourContext& context) {
    const TitledSnackbarView* bar = context.app->dialogHost().currentSnackbar();
    return bar != nullptr ? bar->snackbar().title + QLatin1Char('|') + bar->snackbar().message
                          : QString();
}

// Exact, case-sensitive match on the name; an empty list gives false. It takes teams and athletes
// alike, as it needs nothing but a name member.
template <typename Record>
bool holdsName(const std::vector<Record>& records, const char* name) {
    return std::any_of(records.begin(), records.end(),
                       [&](const Record& record) { return record.name == name; });
}

// Has no action of its own: the bar has to come from the version record, which must already
// recommend 2.9.0. As in the other steps, the check returns an empty string on success and
// otherwise the text of the failure.
TourStep updateAvailable() {
    return {"update-available-bar", nullptr, [](TourContext& context) {
                const ForceUpdateProvider& versions = tourRoot(context).forceUpdate();
                // The recommendation flags are read only after the provider reports that it is
                // initialised; asked earlier, they would not yet reflect the record.
                if (!Tour::waitUntil([&] { return versions.isInitialized(); }))
                    return QStringLiteral("the version record was not read");
                if (!versions.isUpdateRecommended() || versions.isUpdateRequired())
                    return QStringLiteral("2.9.0 should be recommended, not required");
                const QString expected =
                    QStringLiteral("Update available|A new version is available (2.9.0)");
                // Waits for the full text rather than for any snackbar, so a different message on
                // screen does not pass, and the failure text quotes what was there instead.
                if (!Tour::waitUntil([&] { return currentSnackbarText(context) == expected; }))
                    return QStringLiteral("the update bar reads \"%1\"")
                        .arg(currentSnackbarText(context));
                return QString();
            }};
}

// Runs after updateAvailable and presses nothing: the bar has to go away by itself within the
// limit given to the wait.
TourStep updateBarCloses() {
    return {"update-bar-gone", nullptr, [](TourContext& context) {
                const auto gone = [&] {
                    return context.app->dialogHost().currentSnackbar() == nullptr;
                };
                if (!Tour::waitUntil(gone, 15'000))
                    return QStringLiteral("the update bar stays");
                return QString();
            }};
}

// The action starts the login and the check waits for its outcome. Both lambdas hold the same
// Operation through the shared pointer, which keeps it alive between the two calls and after this
// function has returned.
TourStep signInCoachForRecords() {
    auto operation = std::make_shared<Operation>();
    return {
        "sign-in-coach-for-records",
        [operation](TourContext& context) {
            track(tourRoot(context).providers().auth.login(
                      QStringLiteral("coach@northvalley.example"), QStringLiteral("coach-demo")),
                  operation);
        },
        [operation](TourContext& context) {
            const QString failure = waitFor(operation, kRecordsSignInWait,
                                            QStringLiteral("the session did not answer"));
            if (!failure.isEmpty())
                return QStringLiteral("sign-in failed: ") + failure;
            const OrganisationProvider& organisation = tourRoot(context).providers().organisation;
            // A successful login is not enough for the next steps. The organisation must be the
            // active one, its fetch finished and its teams present; testing only for the end of
            // fetching could pass before the fetch has begun.
            if (!Tour::waitUntil(
                    [&] {
                        return organisation.activeOrganisationId() == "north-valley" &&
                               !organisation.isFetchingData() && !organisation.teams().empty();
                    },
                    kRecordsSignInWait))
                return QStringLiteral("the organisation was not loaded");
            // A sign-in after another user's says so; the message goes before the forms.
            WidgetDialogHost& dialogs = context.app->dialogHost();
            // The result is ignored on purpose: the message does not come after every sign-in, so
            // running out of time here is no failure. Closing the dialogs matters because
            // waitForRecordDialog accepts only a list holding exactly the expected one.
            Tour::waitUntil([&] { return !dialogs.openDialogs().isEmpty(); }, 3'000);
            dialogs.closeAllDialogs();
            return QString();
        }};
}

// Opens a dialog through its opener and waits until it is on top.
QString waitForRecordDialog(TourContext& context, const char* name) {
    // Compares the whole list of open dialogs, not just the top one, so a second dialog left
    // underneath makes the wait fail too. The caller's action has to open the dialog beforehand.
    if (!Tour::waitUntil([&] {
            return context.app->dialogHost().openDialogs() ==
                   QStringList{QString::fromLatin1(name)};
        }))
        return QStringLiteral("the dialog %1 did not open").arg(QString::fromLatin1(name));
    return QString();
}

// Leaves the dialog open and filled in; teamSaved continues from that state.
TourStep teamFormFilled() {
    return {"add-team-form-filled",
            [](TourContext& context) {
                [[maybe_unused]] auto opening = openAddTeamDialog(dialogServices(context));
            },
            [](TourContext& context) {
                if (const QString failure = waitForRecordDialog(context, AddTeamDialog::dialogName);
                    !failure.isEmpty())
                    return failure;
                auto* dialog = qobject_cast<AddTeamDialog*>(context.app->dialogHost().topDialog());
                if (dialog == nullptr)
                    return QStringLiteral("no team dialog on top");
                dialog->nameField()->setText(QString::fromLatin1(kTourTeam));
                return QString();
            }};
}

// Needs the filled dialog of teamFormFilled on top. It then checks the outcome in order: the
// message, the closed dialog, and the team in the provider's list.
TourStep teamSaved() {
    return {
        "add-team-saved",
        [](TourContext& context) {
            auto* dialog = qobject_cast<AddTeamDialog*>(context.app->dialogHost().topDialog());
            // An action returns no text, unlike a check, so it reports a missing precondition by
            // throwing.
            if (dialog == nullptr)
                throw std::runtime_error("no team dialog on top");
            dialog->savePressed();
        },
        [](TourContext& context) {
            const QString expected = QStringLiteral("|New team uploaded successfully");
            if (!Tour::waitUntil([&] { return currentSnackbarText(context) == expected; }))
                return QStringLiteral("the message reads \"%1\"").arg(currentSnackbarText(context));
            if (!context.app->dialogHost().openDialogs().isEmpty())
                return QStringLiteral("the team dialog is still open");
            const OrganisationProvider& organisation = tourRoot(context).providers().organisation;
            // The lists are fetched again 1.5 s after the save.
            // The refresh ends before the next step (the tour may end right after it).
            if (!Tour::waitUntil([&] {
                    // Both conditions are needed: the name shows that the team has arrived, and
                    // the end of fetching keeps a running refresh from reaching into the next
                    // step.
                    return holdsName(organisation.teams(), kTourTeam) &&
                           !organisation.isFetchingData();
                }))
                return QStringLiteral("the new team is not among the teams");
            return QString();
        }};
}

// Depends on teamSaved, since the new team must already be in the provider's list to supply the id
// the dialog is opened with.
TourStep athleteFormFilled() {
    return {"add-athlete-form-filled",
            [](TourContext& context) {
                const OrganisationProvider& organisation =
                    tourRoot(context).providers().organisation;
                const auto team =
                    std::find_if(organisation.teams().begin(), organisation.teams().end(),
                                 [](const Team& candidate) { return candidate.name == kTourTeam; });
                if (team == organisation.teams().end())
                    throw std::runtime_error("no team to add the athlete to");
                [[maybe_unused]] auto opening =
                    openAddAthleteDialog(dialogServices(context), QString::fromStdString(team->id));
            },
            [](TourContext& context) {
                if (const QString failure =
                        waitForRecordDialog(context, AddAthleteSingleDialogWrapper::dialogName);
                    !failure.isEmpty())
                    return failure;
                // The form is a child of the wrapper dialog, so it is searched for inside it
                // instead of casting the top dialog as the team step does. The wait above has made
                // sure that a dialog is open.
                auto* form =
                    context.app->dialogHost().topDialog()->findChild<AddAthleteDialogContent*>();
                if (form == nullptr)
                    return QStringLiteral("no athlete form on top");
                // Shows that the id handed to the opener reached the form: the dropdown must
                // display that team's name before any field is touched.
                if (form->teamDropdown()->currentText() != QLatin1String(kTourTeam))
                    return QStringLiteral("the team is not preselected");
                form->nameField()->setText(QString::fromLatin1(kTourAthlete));
                // Sets the date through the form's own method, 12 April 2001 here, rather than
                // typing text whose format would have to match.
                form->showChosenDateInTextfield(QDate(2001, 4, 12));
                form->heightField()->setText(QStringLiteral("172.5"));
                form->weightField()->setText(QStringLiteral("64"));
                // The button is found by its object name and clicked with the mouse, so the
                // selection runs through the selector's own click handling.
                auto* female = form->genderSelector()->findChild<QAbstractButton*>(
                    QStringLiteral("gender_female"));
                if (female != nullptr)
                    QTest::mouseClick(female, Qt::LeftButton);
                return QString();
            }};
}

TourStep athleteSaved() {
    return {
        "add-athlete-saved",
        [](TourContext& context) {
            // The action runs without waiting first, so the top dialog may be null and is tested
            // before the search for the form.
            auto* top = context.app->dialogHost().topDialog();
            auto* form = top != nullptr ? top->findChild<AddAthleteDialogContent*>() : nullptr;
            if (form == nullptr)
                throw std::runtime_error("no athlete form on top");
            form->savePressed();
        },
        [](TourContext& context) {
            const QString expected = QStringLiteral("|Athlete added successfully");
            if (!Tour::waitUntil([&] { return currentSnackbarText(context) == expected; }))
                return QStringLiteral("the message reads \"%1\"").arg(currentSnackbarText(context));
            const OrganisationProvider& organisation = tourRoot(context).providers().organisation;
            if (!Tour::waitUntil([&] {
                    // Same rule as for the team: the athlete must be listed and the refresh over
                    // before the step ends.
                    return holdsName(organisation.athletes(), kTourAthlete) &&
                           !organisation.isFetchingData();
                }))
                return QStringLiteral("the new athlete is not among the athletes");
            return QString();
        }};
}

}  // namespace

// Writes the same versions for Windows and Linux, so the tour behaves alike on both. With "2.9.0"
// as the version, the required one stays at 2.0.0, and updateAvailable expects a recommendation
// without a requirement. The record has to be in the tree before the application reads its
// versions.
void recommendVersion(cloud::Server& cloud, const QString& version) {
    cloud.tree().write({QStringLiteral("vigrant_versions"), QStringLiteral("vigrant_2")},
                       QJsonObject{{"windows_recommended_version", version},
                                   {"windows_required_version", "2.0.0"},
                                   {"linux_recommended_version", version},
                                   {"linux_required_version", "2.0.0"}});
}

// The order is fixed: the second step waits for the disappearance of the bar that the first has
// seen, and run alone it would pass at once with no bar showing.
std::vector<TourStep> updateSteps() {
    return {updateAvailable(), updateBarCloses()};
}

// Each step builds on the state left by the one before: the session, the open team form, the saved
// team, the open athlete form. Leaving one out or reordering them breaks those that follow.
std::vector<TourStep> organisationRecordSteps() {
    return {signInCoachForRecords(), teamFormFilled(), teamSaved(), athleteFormFilled(),
            athleteSaved()};
}

}  // namespace vg::tour
