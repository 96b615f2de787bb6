/*
 * Works the saving dialog of the running application with simulated clicks and keys, then checks
 * what it shows, writes and stores. Each step is a name, an action and a check; the check returns
 * an empty string when the step passed and the reason otherwise, while an action that cannot go on
 * throws. The steps share the open dialog, the providers and the TourContext, so their order in
 * savingSteps matters. The CSV and workbook steps need the dialog opened by the first step, the
 * team and exercise steps need the sign-in on the cloud tab, and the last step undoes the session
 * and the analysis type.
 */
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "app/app_root.h"
#include "app/application.h"
#include "app/main_window.h"
#include "live/choice_provider.h"
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "saving/add_exercise_dialog.h"
#include "saving/athlete_picker.h"
#include "saving/cloud_saving_tab.h"
#include "saving/csv_saving_tab.h"
#include "saving/excel_saving_tab.h"
#include "saving/exercise_picker.h"
#include "saving/saving_dialog.h"
#include "saving/saving_flow.h"
#include "shell/login_fields.h"
#include "tour_context.h"
#include "tour_operation.h"
#include "tour_step_support.h"
#include "widgets/ov_button.h"
#include "widgets/ov_form_field.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

// Looked up afresh at every use instead of being kept, because these steps close the dialog and
// open it again. It is null while no saving dialog is shown, which is what the waits poll for.
SavingDialog* savingDialog(TourContext& context) {
    return shownDialog<SavingDialog>(context);
}

// The action that answers the file dialog and the check that reads the file both take the path
// from here, so they cannot drift apart.
QString csvPath(TourContext& context) {
    return context.folder.filePath(QStringLiteral("tour_forces.csv"));
}

TourStep openTheSavingDialog() {
    return {"saving-dialog",
            [](TourContext& context) {
                // Started without waiting for its result; the check polls until the dialog is
                // there.
                runDetached(openSavingDialog(context.app->dialogHost()), "vg-tour",
                            "saving dialog");
            },
            [](TourContext& context) {
                if (!Tour::waitUntil([&] { return savingDialog(context) != nullptr; }))
                    return QStringLiteral("open dialogs: ") + context.openDialogs();
                // The tabs are addressed by index in these steps: 0 is the cloud tab, 1 the Excel
                // tab and 2 the CSV tab.
                if (savingDialog(context)->currentTabIndex() != 0)
                    return QStringLiteral("the dialog did not open on the cloud tab");
                return QString();
            }};
}

TourStep exportTheRecordingAsCsv() {
    return {"csv-export",
            [](TourContext& context) {
                SavingDialog* dialog = savingDialog(context);
                // The CSV tab is brought to the front first, so the click lands on a button that
                // is on show.
                dialog->tabBar()->setCurrentIndex(2);
                QTest::mouseClick(dialog->csvTab()->exportButton(), Qt::LeftButton);
                // The path goes to the file dialog brought up by the click. Without that dialog
                // nothing can be exported, so the action throws instead of leaving the check to
                // wait.
                if (!answerSaveFileDialog(context, csvPath(context)))
                    throw std::runtime_error("no save-file dialog");
            },
            [](TourContext& context) {
                const QString wanted = QString::fromLatin1(recording_dialogs::saveSuccess);
                // The saving dialog is still open underneath, so only the end of the list is
                // compared with the success message.
                if (!Tour::waitUntil([&] { return context.openDialogs().endsWith(wanted); }))
                    return QStringLiteral("open dialogs: ") + context.openDialogs();
                QFile file(csvPath(context));
                if (!file.open(QIODevice::ReadOnly))
                    return QStringLiteral("no CSV file was written at ") + csvPath(context) +
                           QStringLiteral("; the folder holds ") +
                           QDir(context.folder.path()).entryList(QDir::Files).join(", ");
                // Splitting keeps the empty piece after the last line end, so 500 samples give 1 +
                // 500 + 1 = 502 pieces. The samples come from record() in start_up_steps.cpp,
                // whose first force is 700.0 + 0 % 10, written as 700.0000. A carriage return
                // would stay on the header and fail the comparison with "fp1". value() gives an
                // empty array for a missing index, so a file that is too short ends in the message
                // below and not in an invalid access.
                const QList<QByteArray> lines = file.readAll().split('\n');
                // The header of the one-channel plate, 500 forces and the last line end.
                if (lines.value(0) != "fp1" || lines.size() != 502 || lines.value(1) != "700.0000")
                    return QStringLiteral("the CSV begins ") +
                           QString::fromLatin1(lines.value(0) + " / " + lines.value(1)) +
                           QStringLiteral(" with %1 lines").arg(lines.size());
                return QString();
            }};
}

TourStep workbookWithNothingToSave() {
    return {"workbook-nothing-to-save",
            [](TourContext& context) {
                // The CSV check left its success message on top. Closing it makes the saving
                // dialog the top one again before the Excel tab is worked.
                context.app->dialogHost().closeTopDialog();
                SavingDialog* dialog = savingDialog(context);
                dialog->tabBar()->setCurrentIndex(1);
                QTest::mouseClick(dialog->excelTab()->saveButton(), Qt::LeftButton);
            },
            [](TourContext& context) {
                // No jumps were analysed: the tab says so and stays open.
                if (!Tour::waitUntil([&] {
                        return context.openDialogs().endsWith(QStringLiteral("error_dialog"));
                    }))
                    return QStringLiteral("open dialogs: ") + context.openDialogs();
                // Here the name may stand anywhere in the list, as the error message now lies over
                // the saving dialog.
                if (!context.openDialogs().contains(QString::fromLatin1(SavingFlow::dialogName)))
                    return QStringLiteral("the saving dialog closed");
                return QString();
            }};
}

TourStep closeTheSavingDialog() {
    // Both the error message of the workbook step and the saving dialog beneath it are open at
    // this point, hence closing all dialogs and not just the top one.
    return {"saving-dialog-closed",
            [](TourContext& context) { context.app->dialogHost().closeAllDialogs(); },
            [](TourContext& context) {
                // The result of the wait is dropped on purpose: the list is read again below, and
                // that reading decides the step.
                Tour::waitUntil([&] { return context.openDialogs().isEmpty(); });
                return context.openDialogs().isEmpty()
                           ? QString()
                           : QStringLiteral("still open: ") + context.openDialogs();
            }};
}

// Sign-ins hash the demo passwords with the seed's full work factor.
constexpr int kSavingSignInWait = 60'000;
// exerciseCreated types this name with blanks around it and then looks for it in the picker
// exactly as written here.
constexpr const char* kTourExercise = "Tour hold";

const AppRoot::Providers& savingProviders(TourContext& context) {
    return context.app->root()->providers();
}

// Null while no saving dialog is shown, so a wait can poll it before the dialog has appeared.
// Steps that use the result without a test rely on signInOnTheCloudTab having passed.
CloudSavingTab* cloudTab(TourContext& context) {
    SavingDialog* dialog = savingDialog(context);
    return dialog != nullptr ? dialog->cloudTab() : nullptr;
}

// Serves the failure text of exerciseCreated. The names come from the organisation provider and
// not from the dropdown, so they can be given even when the picker has no dropdown.
QStringList savingExerciseNames(TourContext& context) {
    QStringList names;
    for (const Exercise& exercise :
         savingProviders(context).organisation.exercisesFor(DeviceType::plate))
        names << QString::fromStdString(exercise.name);
    return names;
}

// Searches all descendants of the main window and gives null when there is none, which
// blankExerciseRefused uses to wait for the dialog.
AddExerciseDialog* addExerciseDialog(TourContext& context) {
    return context.app->window().findChild<AddExerciseDialog*>();
}

// Signed out, the cloud tab offers the sign-in form: the coach signs in there.
TourStep signInOnTheCloudTab() {
    // The action ends with the press of the button; the sign-in runs on, and the check gives it up
    // to kSavingSignInWait milliseconds, which is one minute.
    return {"saving-cloud-sign-in",
            [](TourContext& context) {
                runDetached(openSavingDialog(context.app->dialogHost()), "vg-tour",
                            "saving dialog");
                // This wait belongs to the action because the form cannot be filled in before the
                // dialog exists.
                if (!Tour::waitUntil([&] { return cloudTab(context) != nullptr; }))
                    throw std::runtime_error("the saving dialog did not open");
                LoginFields* form = cloudTab(context)->loginFields();
                // The step depends on nobody being signed in when it starts; a tab without the
                // form stops it here, before any field is touched.
                if (form == nullptr)
                    throw std::runtime_error("the cloud tab shows no sign-in form");
                form->emailField()->setText(QStringLiteral("coach@northvalley.example"));
                form->passwordField()->setText(QStringLiteral("coach-demo"));
                QTest::mouseClick(form->signInButton(), Qt::LeftButton);
            },
            [](TourContext& context) {
                // The tab is looked up again on each poll and may be null. The team picker alone
                // is not enough: while the organisation is still being fetched, the next step
                // could search a list that is not complete.
                const auto ready = [&] {
                    CloudSavingTab* tab = cloudTab(context);
                    return tab != nullptr && tab->teamDropdown() != nullptr &&
                           !savingProviders(context).organisation.isFetchingData();
                };
                if (!Tour::waitUntil(ready, kSavingSignInWait))
                    return QStringLiteral("the tab shows no team picker; open dialogs: ") +
                           context.openDialogs();
                // A sign-in after an earlier one of the run says "Logged in" over the dialog.
                if (Tour::waitUntil(
                        [&] {
                            return context.openDialogs().endsWith(QStringLiteral("success_dialog"));
                        },
                        2'000))
                    context.app->dialogHost().closeTopDialog();
                // The two-second wait above may run out without a message, and that is no failure.
                // In both cases the saving dialog has to be the last one open, since the next
                // steps work its cloud tab.
                if (!context.openDialogs().endsWith(QString::fromLatin1(SavingFlow::dialogName)))
                    return QStringLiteral("open dialogs: ") + context.openDialogs();
                return QString();
            }};
}

// The team picker's list filtered to "sp" gives Sprinters; Enter chooses it.
TourStep pickATeamBySearching() {
    return {"saving-team-picker",
            [](TourContext& context) {
                // Only opens the list and types the filter. Enter is pressed in the check, after
                // the narrowed list has been read.
                SearchableDropdown* teams = cloudTab(context)->teamDropdown();
                teams->openPopup();
                QTest::keyClicks(teams->filterField(), QStringLiteral("sp"));
            },
            [](TourContext& context) {
                SearchableDropdown* teams = cloudTab(context)->teamDropdown();
                // The whole list is compared, not just searched for the name: with Sprinters as
                // its single entry, Enter has nothing else to choose.
                if (teams->listedTexts() != QStringList{QStringLiteral("Sprinters")})
                    return QStringLiteral("the filtered list reads ") +
                           teams->listedTexts().join(QStringLiteral(", "));
                QTest::keyClick(teams->filterField(), Qt::Key_Return);
                const ChoiceProvider& choices = savingProviders(context).choice;
                if (!Tour::waitUntil([&] {
                        // The chosen team is optional, so it is tested before its name is read.
                        return choices.chosenTeam() && choices.chosenTeam()->name == "Sprinters";
                    }))
                    return QStringLiteral("Sprinters was not chosen");
                // Choosing a team must also bring an athlete of that team. The dropdown has to
                // show an athlete and not its hint, and the athlete's teamId must equal the id of
                // the chosen team.
                SearchableDropdown* athletes = cloudTab(context)->athleteDropdown();
                if (athletes == nullptr || athletes->showsHint() || !choices.chosenAthlete() ||
                    choices.chosenAthlete()->teamId != choices.chosenTeam()->id)
                    return QStringLiteral("no athlete of Sprinters is chosen");
                return QString();
            }};
}

// An isometric test on the plate: the exercise picker lists the plate's exercises.
TourStep exercisePickerForAnIsometricTest() {
    return {
        "saving-exercise-picker",
        [](TourContext& context) {
            // Set on the provider and not by a click; the check then reads whether the open tab
            // has followed.
            savingProviders(context).choice.setPickedAnalysisType(AnalysisType::isometric);
        },
        [](TourContext& context) {
            ExercisePicker* picker = cloudTab(context)->exercisePicker();
            if (picker == nullptr || picker->isHidden() || picker->dropdown() == nullptr)
                return QStringLiteral("no exercise picker");
            // The count holds only before exerciseCreated has added its own exercise to the list,
            // so this step has to stay ahead of that one.
            if (picker->dropdown()->items().size() != 3)
                return QStringLiteral("%1 exercises listed")
                    .arg(picker->dropdown()->items().size());
            // It does not matter which exercise is chosen, only that there is one and that the
            // dropdown shows its name.
            const auto& chosen = savingProviders(context).choice.chosenExercise();
            if (!chosen || picker->dropdown()->shownText() != QString::fromStdString(chosen->name))
                return QStringLiteral("the chosen exercise is not shown");
            return QString();
        }};
}

// The add button opens the exercise dialog; a name of blanks is refused.
TourStep blankExerciseRefused() {
    return {"saving-add-exercise-blank",
            [](TourContext& context) {
                QTest::mouseClick(cloudTab(context)->exercisePicker()->addButton(), Qt::LeftButton);
                if (!Tour::waitUntil([&] { return addExerciseDialog(context) != nullptr; }))
                    throw std::runtime_error("the exercise dialog did not open");
                AddExerciseDialog* dialog = addExerciseDialog(context);
                // Three blanks and not an empty text: the refusal shows that the form looks past
                // the length of the input.
                dialog->nameField()->setText(QStringLiteral("   "));
                QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            },
            [](TourContext& context) {
                AddExerciseDialog* dialog = addExerciseDialog(context);
                // The dialog must outlive the refusal, because exerciseCreated goes on in this
                // same one.
                if (dialog == nullptr)
                    return QStringLiteral("the exercise dialog closed");
                if (!Tour::waitUntil([&] {
                        return dialog->nameField()->errorText() ==
                               QLatin1String("Please enter exercise");
                    }))
                    return QStringLiteral("the form reads \"%1\"")
                        .arg(dialog->nameField()->errorText());
                return QString();
            }};
}

// A name with blanks around it is created trimmed and listed after the refresh.
TourStep exerciseCreated() {
    return {"saving-add-exercise",
            [](TourContext& context) {
                // Takes over the dialog that blankExerciseRefused left open; setText replaces the
                // blanks still in the field.
                AddExerciseDialog* dialog = addExerciseDialog(context);
                dialog->nameField()->setText(QStringLiteral("  ") + QLatin1String(kTourExercise) +
                                             QStringLiteral(" "));
                QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            },
            [](TourContext& context) {
                const QString name = QString::fromLatin1(AddExerciseDialog::dialogName);
                // Closing the dialog and refreshing the list are awaited one after the other, each
                // with its own 30 seconds, so the failure text tells which of them did not happen.
                if (!Tour::waitUntil([&] { return !context.openDialogs().contains(name); }, 30'000))
                    return QStringLiteral("open dialogs: ") + context.openDialogs();
                const auto listed = [&] {
                    // A picker without a dropdown counts as not listed yet, so polling simply
                    // continues.
                    SearchableDropdown* exercises = cloudTab(context)->exercisePicker()->dropdown();
                    if (exercises == nullptr)
                        return false;
                    for (const auto& item : exercises->items())
                        if (item.text == QLatin1String(kTourExercise))
                            return true;
                    return false;
                };
                if (!Tour::waitUntil(listed, 30'000))
                    return QStringLiteral("the picker lists ") +
                           savingExerciseNames(context).join(QStringLiteral(", "));
                return QString();
            }};
}

// Back to the jump analysis, the dialog closed and the coach signed out, as the later steps
// expect.
TourStep leaveTheCloudTab() {
    // Held by both lambdas: the action hands it to the running sign-out and the check waits on the
    // same object.
    auto operation = std::make_shared<Operation>();
    return {
        "saving-cloud-signed-out",
        [operation](TourContext& context) {
            savingProviders(context).choice.setPickedAnalysisType(AnalysisType::jump);
            context.app->dialogHost().closeAllDialogs();
            track(savingProviders(context).auth.signOutAll(), operation);
        },
        [operation](TourContext& context) {
            if (const QString failure = waitFor(operation, kSavingSignInWait,
                                                QStringLiteral("the session did not answer"));
                !failure.isEmpty())
                return QStringLiteral("sign-out failed: ") + failure;
            // The end of the sign-out call is not taken as proof that the organisation was let go;
            // its id is polled until it is empty.
            if (!Tour::waitUntil([&] {
                    return savingProviders(context).organisation.activeOrganisationId().isEmpty();
                }))
                return QStringLiteral("the organisation is still held");
            if (!context.openDialogs().isEmpty())
                return QStringLiteral("still open: ") + context.openDialogs();
            return QString();
        }};
}

}  // namespace

std::vector<TourStep> savingSteps() {
    return {openTheSavingDialog(),
            exportTheRecordingAsCsv(),
            workbookWithNothingToSave(),
            closeTheSavingDialog(),
            signInOnTheCloudTab(),
            pickATeamBySearching(),
            exercisePickerForAnIsometricTest(),
            blankExerciseRefused(),
            exerciseCreated(),
            leaveTheCloudTab()};
}

}  // namespace vg::tour
