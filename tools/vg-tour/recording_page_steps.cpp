// The recording page steps of the tour: the settings dialog signed out, the demo coach signing
// in through its form, the unit picker, the simulated plate connected from the app bar's
// point of view, the five analysis tabs with their columns, the jump instructions, and the
// menu as coach and as administrator.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "account/tags_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "device/device_connection_provider.h"
#include "device/simulated_device_provider.h"
#include "live/choice_provider.h"
#include "manufacturing/firmware_update_page.h"
#include "shell/account_box.h"
#include "shell/analysis_type_header.h"
#include "shell/burger_menu.h"
#include "shell/connected_device_status.h"
#include "shell/login_fields.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "shell/user_preferences_screen.h"
#include "shell/user_settings_dialog.h"
#include "tour_context.h"
#include "widgets/combined_unit_picker.h"
#include "widgets/ov_button.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

// Sign-ins hash the demo passwords with the seed's full work factor.
constexpr int pageSignInWait = 60'000;

// Throws instead of returning null, so the callers can use the reference without a test of their
// own.
RecordingPage& page(TourContext& context) {
    RecordingPage* recording = context.app->root()->recordingPage();
    if (recording == nullptr)
        throw std::runtime_error("no recording page");
    return *recording;
}

WidgetDialogHost& dialogs(TourContext& context) {
    return context.app->dialogHost();
}

QString openDialogNames(TourContext& context) {
    return dialogs(context).openDialogs().join(QStringLiteral(", "));
}

// Looks for the name anywhere among the open dialogs, so another dialog on top does not make it
// fail. It returns false when the time runs out, and the callers then report openDialogNames.
bool waitForDialog(TourContext& context, const QString& name) {
    return Tour::waitUntil([&] { return dialogs(context).openDialogs().contains(name); });
}

void closeEveryDialog(TourContext& context) {
    dialogs(context).closeAllDialogs();
    // Lets events that the closing has queued run before the caller looks at the page or opens
    // something new.
    QApplication::processEvents();
}

BurgerMenu& menu(TourContext& context) {
    return *page(context).appBar()->menu();
}

// Searches the window's children by type, so it returns null while no settings dialog exists.
// Steps that use it without a test rely on the dialog having been opened before and left open.
UserSettingsDialog* settingsDialog(TourContext& context) {
    return context.app->window().findChild<UserSettingsDialog*>();
}

// Has no action: the check alone looks at the state the tour starts from. It must therefore run
// before the sign-in and before a plate is connected.
TourStep pageSignedOut() {
    return {"recording-page-signed-out", nullptr, [](TourContext& context) {
                // A dialog left from the start would otherwise stay open and show up in the steps
                // that follow.
                closeEveryDialog(context);
                RecordingPage& recording = page(context);
                if (!recording.isVisible())
                    return QStringLiteral("the recording page is not shown");
                if (recording.appBar()->emailLabel()->isVisible())
                    return QStringLiteral("an e-mail shows while signed out");
                if (recording.appBar()->deviceStatus()->statusText() != "Not connected")
                    return QStringLiteral("the device status reads ") +
                           recording.appBar()->deviceStatus()->statusText();
                if (menu(context).entry("menu_sign_in_out")->text() != "Sign in")
                    return QStringLiteral("the menu offers no sign-in");
                return QString();
            }};
}

TourStep settingsDialogSignedOut() {
    // Triggers the menu's action directly, without opening the menu first. The dialog stays open
    // afterwards, because the next two steps work in it.
    return {"settings-dialog-signed-out",
            [](TourContext& context) { menu(context).entry("menu_settings")->trigger(); },
            [](TourContext& context) {
                if (!waitForDialog(context, UserSettingsDialog::dialogName))
                    return QStringLiteral("open dialogs: ") + openDialogNames(context);
                UserSettingsDialog* dialog = settingsDialog(context);
                if (dialog == nullptr || !dialog->accountBox()->showsLoginFields())
                    return QStringLiteral("the sign-in form is not shown");
                // An upper bound only; a narrower dialog passes.
                if (dialog->width() > UserSettingsDialog::maxWidth)
                    return QStringLiteral("the dialog is %1 wide").arg(dialog->width());
                return QString();
            }};
}

TourStep signInThroughTheForm() {
    return {
        "sign-in-form-demo-coach",
        [](TourContext& context) {
            // Uses the dialog that settingsDialogSignedOut opened and whose check made sure that
            // the login fields are shown.
            LoginFields* form = settingsDialog(context)->accountBox()->loginFields();
            form->emailField()->setText(QStringLiteral("coach@northvalley.example"));
            form->passwordField()->setText(QStringLiteral("coach-demo"));
            QTest::mouseClick(form->signInButton(), Qt::LeftButton);
        },
        [](TourContext& context) {
            const AppRoot::Providers& p = context.app->root()->providers();
            // The user is known before the organisation's data has loaded, so the two are awaited
            // one after the other. A refused sign-in is thereby reported with the provider's own
            // message, and a failed load separately.
            if (!Tour::waitUntil([&] { return p.auth.currentUser() != nullptr; }, pageSignInWait))
                return QStringLiteral("not signed in: ") + p.auth.message();
            if (!Tour::waitUntil([&] { return !p.organisation.userName().isEmpty(); },
                                 pageSignInWait))
                return QStringLiteral("the organisation did not load");
            QLabel* email = page(context).appBar()->emailLabel();
            if (!email->isVisible() || email->text() != "coach@northvalley.example")
                return QStringLiteral("the app bar shows \"%1\"").arg(email->text());
            // The dialog stays open with the account's details.
            if (!dialogs(context).openDialogs().contains(UserSettingsDialog::dialogName))
                return QStringLiteral("the settings dialog closed");
            AccountBox* box = settingsDialog(context)->accountBox();
            // The box has to swap the form for the account's details; the text is compared in
            // full, with its label and spaces.
            if (box->showsLoginFields() ||
                box->emailLine()->text() != "Email:   coach@northvalley.example")
                return QStringLiteral("the account box shows \"%1\"").arg(box->emailLine()->text());
            return QString();
        }};
}

TourStep unitPicker() {
    return {"unit-picker",
            [](TourContext& context) {
                // The root's message after the sign-in goes first.
                if (dialogs(context).openDialogs().contains("success_dialog"))
                    dialogs(context).closeDialog("success_dialog");
                settingsDialog(context)->preferences()->unitPicker()->showUnitPickerDialog();
            },
            [](TourContext& context) {
                if (!waitForDialog(context, CombinedUnitPicker::dialogName))
                    return QStringLiteral("open dialogs: ") + openDialogNames(context);
                // The summary is read from the picker in the settings dialog, not from the dialog
                // it opened. No unit is chosen in this step, so the text shows the units in force
                // after the sign-in.
                const QString summary =
                    settingsDialog(context)->preferences()->unitPicker()->summaryText();
                if (summary != "Units (Kg, cm) · SI")
                    return QStringLiteral("the summary reads ") + summary;
                return QString();
            }};
}

TourStep connectStadex() {
    return {"connect-stadex",
            [](TourContext& context) {
                // The settings dialog and the unit picker go first, so that the dialogs seen after
                // the connection come from the connection itself.
                closeEveryDialog(context);
                for (const AvailableSimulatedDevice& entry :
                     SimulatedDeviceProvider::availableDevices()) {
                    // Picks the device by name, so its place in the list does not matter. If no
                    // entry has this name nothing is connected, and the check reports it.
                    if (entry.name() == "Stadex")
                        context.app->root()->providers().deviceConnection.connectToSimDevice(entry);
                }
            },
            [](TourContext& context) {
                const DeviceConnectionProvider& devices =
                    context.app->root()->providers().deviceConnection;
                if (!Tour::waitUntil([&] { return devices.isConnected(); }))
                    return QStringLiteral("the simulated plate did not connect");
                // The device link's own dialogs after a connection (tare) are closed.
                Tour::waitUntil([&] { return !dialogs(context).openDialogs().isEmpty(); }, 3000);
                closeEveryDialog(context);
                const QString status = page(context).appBar()->deviceStatus()->statusText();
                // A coach sees the bare name. In menuAsAdministrator the same plate is expected to
                // read "Stadex (" with more after it.
                if (status != "Stadex")
                    return QStringLiteral("the device status reads ") + status;
                return QString();
            }};
}

// The values that differ between the tab steps; tab() turns each into an action and a check.
struct TabCase {
    const char* step;
    AnalysisType type;
    // Compared as a prefix of the parts' object names, so one value can stand for several parts.
    // Null means that none of the parts may be visible.
    const char* shownPart;  // the column's part of this tab, or none
};

TourStep tab(TabCase c) {
    // The case is captured by value, since the step runs long after tab() has returned and its
    // parameter is gone. The strings are only pointed to, which holds because the callers pass
    // literals.
    return {QString::fromLatin1(c.step),
            [c](TourContext& context) {
                AnalysisTypeButton* button = page(context).tabs()->button(c.type);
                // The selected tab's button is disabled, so a tab that is already picked is not
                // clicked again and the check simply confirms it.
                if (button->isEnabled())
                    QTest::mouseClick(button, Qt::LeftButton);
                // A fixed pause that lets the column settle before the check asks what is visible.
                Tour::waitUntil([] { return false; }, 700);
            },
            [c](TourContext& context) {
                const AppRoot::Providers& p = context.app->root()->providers();
                if (p.choice.pickedAnalysisType() != c.type)
                    return QStringLiteral("the tab did not switch");
                // The counterpart of the test in the action: a selected tab has to have its button
                // disabled.
                if (page(context).tabs()->button(c.type)->isEnabled())
                    return QStringLiteral("the selected tab can be pressed");
                // All the parts are checked on each tab, so a part that stays visible on the wrong
                // tab is found too. With "movement" the mode picker and the symmetry threshold
                // must show and the other two be hidden; with "isometric" only the first of the
                // list shows; with null none does.
                for (const char* part :
                     {"isometric_settings_box", "cop_settings_box", "movement_analysis_mode_picker",
                      "movement_symmetry_threshold"}) {
                    // findChild also finds hidden widgets, so null means that the column has no
                    // such part. That fails even where the part should be hidden, and the message
                    // then says "hidden".
                    auto* widget = page(context).findChild<QWidget*>(part);
                    const bool expected = c.shownPart != nullptr &&
                                          QByteArray(part).startsWith(QByteArray(c.shownPart));
                    if (widget == nullptr || widget->isVisible() != expected)
                        return QStringLiteral("%1 is %2")
                            .arg(QString::fromLatin1(part),
                                 widget != nullptr && widget->isVisible() ? "shown" : "hidden");
                }
                return QString();
            }};
}

TourStep jumpInstructions() {
    // The button only: the dialog's video player needs a media back end that offscreen runs
    // lack (the dialog has its own widget tests).
    return {"jump-instructions", nullptr, [](TourContext& context) {
                // Expects the jump tab to be selected, which the tab step just before takes care
                // of.
                auto* button = page(context).findChild<QPushButton*>("jump_instructions_button");
                if (button == nullptr || !button->isVisible())
                    return QStringLiteral("no jump instructions button on the jump tab");
                if (button->text() != "Jump instructions")
                    return QStringLiteral("the button reads ") + button->text();
                // The check switches tabs itself to see the button disappear. The same button is
                // asked again afterwards, so the column has to hide it and not delete it.
                page(context).tabs()->button(AnalysisType::pogo)->click();
                QApplication::processEvents();
                if (button->isVisible())
                    return QStringLiteral("the button stays on the pogo tab");
                // Returns to the jump tab, so that the step leaves the page as it found it.
                page(context).tabs()->button(AnalysisType::jump)->click();
                return QString();
            }};
}

// Compares the whole list with its order, so an extra entry fails just as a missing or moved one
// does. An empty result means that the menu matches.
QString checkMenu(TourContext& context, const QStringList& expected) {
    const QStringList names = menu(context).visibleEntryNames();
    if (names != expected)
        return QStringLiteral("the menu holds ") + names.join(QStringLiteral(", "));
    return QString();
}

TourStep menuAsCoach() {
    return {"menu-coach",
            [](TourContext& context) {
                closeEveryDialog(context);
                // Sets the tab itself, so the menu is looked at on the jump tab whatever the step
                // before selected.
                page(context).tabs()->button(AnalysisType::jump)->click();
            },
            [](TourContext& context) {
                // Exactly these four. The administrator's menu has the same four at its end, after
                // five service entries.
                return checkMenu(context, {"menu_settings", "menu_export_csv", "menu_language",
                                           "menu_sign_in_out"});
            }};
}

TourStep menuAsAdministrator() {
    return {"menu-administrator",
            [](TourContext& context) {
                menu(context).signOut();
                // The coach has to be gone before the administrator signs in; otherwise the check
                // could meet data that still belongs to the coach.
                Tour::waitUntil(
                    [&] { return context.app->root()->providers().auth.currentUser() == nullptr; });
                closeEveryDialog(context);
                // The sign-in is only started here. What login returns is not looked at, as the
                // check waits for the outcome at the providers.
                [[maybe_unused]] auto login = context.app->root()->providers().auth.login(
                    QStringLiteral("admin@vigrant.example"), QStringLiteral("admin-demo"));
            },
            [](TourContext& context) {
                const AppRoot::Providers& p = context.app->root()->providers();
                if (!Tour::waitUntil(
                        [&] {
                            // Being administrator is not enough: the menu and the device status
                            // are read only when the organisation has stopped fetching and the
                            // tags are there, so that no half-loaded state is compared.
                            return p.organisation.isAdmin() && !p.organisation.isFetchingData() &&
                                   p.tags.isInitialized();
                        },
                        pageSignInWait))
                    return QStringLiteral("the administrator was not loaded");
                closeEveryDialog(context);
                const QString status = page(context).appBar()->deviceStatus()->statusText();
                // Only the beginning is compared, so what stands in the brackets may vary. The
                // plate is still the one from connectStadex, which the change of user must not
                // have disconnected.
                if (!status.startsWith(QLatin1String("Stadex (")))
                    return QStringLiteral("the device status reads ") + status;
                const QString entries = checkMenu(
                    context, {"menu_manufacturing", "menu_accessory_labels", "menu_firmware_page",
                              "menu_firmware_dialog", "menu_test_label", "menu_settings",
                              "menu_export_csv", "menu_language", "menu_sign_in_out"});
                // checkMenu has already worded the failure, so its message is passed on.
                if (!entries.isEmpty())
                    return entries;
                // Every service entry leads somewhere.
                for (const char* name :
                     {"menu_manufacturing", "menu_accessory_labels", "menu_firmware_page",
                      "menu_firmware_dialog", "menu_test_label"}) {
                    // Looks only at whether the entry can be chosen; just the firmware page is
                    // really opened, in the step after this one.
                    if (!menu(context).entry(QString::fromLatin1(name))->isEnabled())
                        return QStringLiteral("%1 is disabled").arg(QLatin1String(name));
                }
                return QString();
            }};
}

// Null when the page on show is of another type, so the steps use it both to reach the service
// page and to ask whether it is shown.
FirmwareUpdatePage* servicePage(TourContext& context) {
    return qobject_cast<FirmwareUpdatePage*>(context.app->window().pageStack()->currentWidget());
}

// The administrator's "Firmware Update page" entry pushes the service page.
TourStep servicePageFromTheMenu() {
    return {"service-page",
            [](TourContext& context) {
                menu(context).entry("menu_firmware_page")->trigger();
                // The result is left to the check, which asks the same question and has the
                // message for it.
                Tour::waitUntil([&] { return servicePage(context) != nullptr; });
                Tour::waitUntil([] { return false; }, 200);
            },
            [](TourContext& context) -> QString {
                return servicePage(context) != nullptr
                           ? QString()
                           : QStringLiteral("the menu entry pushed no service page");
            }};
}

// One tab of the service page, chosen by its label.
TourStep servicePageTab(const char* name, const char* label) {
    // The label is captured as a pointer, so it has to live as long as the step; the callers pass
    // literals.
    return {name,
            [label](TourContext& context) {
                FirmwareUpdatePage* page = servicePage(context);
                if (page == nullptr)
                    throw std::runtime_error("no service page");
                // Found by its text, so the order of the tabs does not matter. If no tab has the
                // label the current one stays, and the check names the tab that is shown instead.
                for (int i = 0; i < page->tabs()->count(); ++i) {
                    if (page->tabs()->tabText(i) == QLatin1String(label))
                        page->tabs()->setCurrentIndex(i);
                }
                Tour::waitUntil([] { return false; }, 200);
            },
            [label](TourContext& context) -> QString {
                FirmwareUpdatePage* page = servicePage(context);
                if (page == nullptr)
                    return QStringLiteral("the service page is gone");
                const int current = page->tabs()->currentIndex();
                if (page->tabs()->tabText(current) != QLatin1String(label))
                    return QStringLiteral("the tab shown is ") + page->tabs()->tabText(current);
                return QString();
            }};
}

// Back to the recording page.
TourStep servicePageClosed() {
    return {"service-page-closed",
            [](TourContext& context) {
                QStackedWidget* pages = context.app->window().pageStack();
                // The first page of the stack is the recording page and stays. The pages above it
                // are taken from the top, and since removeWidget does not delete them they are
                // handed to deleteLater.
                while (pages->count() > 1) {
                    QWidget* top = pages->widget(pages->count() - 1);
                    pages->removeWidget(top);
                    top->deleteLater();
                }
                // deleteLater only acts once events are processed, so the removed pages get a
                // moment to go before the next step.
                Tour::waitUntil([] { return false; }, 50);
            },
            [](TourContext& context) -> QString {
                return context.app->window().pageStack()->count() == 1
                           ? QString()
                           : QStringLiteral("the service page is still shown");
            }};
}

// Signs the administrator out from the menu; the page offers the sign-in again.
TourStep signOutFromTheMenu() {
    return {"menu-sign-out", [](TourContext& context) { menu(context).signOut(); },
            [](TourContext& context) {
                const AppRoot::Providers& p = context.app->root()->providers();
                if (!Tour::waitUntil([&] {
                        // The user can be gone while the organisation is still set, so the
                        // sign-out counts as complete only when both are cleared.
                        return p.auth.currentUser() == nullptr &&
                               p.organisation.activeOrganisationId().isEmpty();
                    }))
                    return QStringLiteral("still signed in");
                // Let the last replies of the organisation arrive before the run ends.
                Tour::waitUntil([] { return false; }, 500);
                // The page has to look as pageSignedOut found it, with no e-mail and "Sign in" in
                // the menu. The menu's entry was the coach's and the administrator's sign-out in
                // between.
                if (page(context).appBar()->emailLabel()->isVisible())
                    return QStringLiteral("the app bar still shows an e-mail");
                if (menu(context).entry("menu_sign_in_out")->text() != "Sign in")
                    return QStringLiteral("the menu offers no sign-in");
                return QString();
            }};
}

}  // namespace

// The steps build on one another and cannot be reordered freely. The sign-in and the unit picker
// need the settings dialog open, the tabs run with the plate connected, and tab-jump comes last of
// the tabs because the jump instructions start from it. The service page opens only from the
// administrator's menu, and it is closed before the sign-out looks at the recording page's app
// bar.
std::vector<TourStep> recordingPageSteps() {
    return {
        pageSignedOut(),
        settingsDialogSignedOut(),
        signInThroughTheForm(),
        unitPicker(),
        connectStadex(),
        tab({"tab-pogo", AnalysisType::pogo, nullptr}),
        tab({"tab-isometric", AnalysisType::isometric, "isometric"}),
        tab({"tab-balance", AnalysisType::centerOfPressure, "cop"}),
        tab({"tab-movement", AnalysisType::movement, "movement"}),
        tab({"tab-jump", AnalysisType::jump, nullptr}),
        jumpInstructions(),
        menuAsCoach(),
        menuAsAdministrator(),
        servicePageFromTheMenu(),
        servicePageTab("service-page-firmware", "Firmware"),
        servicePageTab("service-page-calibration", "Calibration"),
        servicePageTab("service-page-label", "Label"),
        servicePageClosed(),
        signOutFromTheMenu(),
    };
}

}  // namespace vg::tour
