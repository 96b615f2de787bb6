// Signing in through the settings dialog of the assembled application against vg-cloud, and
// what the results page's "Save data" does after it: every press lands where a user's would,
// on whatever is drawn at that point.
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <string>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "app/main_window.h"
#include "saving/saving_flow.h"
#include "shell/account_box.h"
#include "shell/burger_menu.h"
#include "shell/login_fields.h"
#include "shell/user_settings_dialog.h"
#include "support/user_click.h"
#include "three_jumps_fixture.h"
#include "widgets/ov_button.h"
#include "widgets/success_dialog.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

const std::string settingsName = UserSettingsDialog::dialogName;
const std::string messageName = SuccessDialog::dialogName;
const std::string savingName = SavingFlow::dialogName;

// How the "Logged in" message over the settings dialog is taken away.
enum class Leave { byItsOk, byAClickOnTheSettingsClose, byAPressOnSaveData };

class SignInWiringTest : public test::ThreeJumpsTest {
  protected:
    // The open dialogs, bottom to top.
    std::string openDialogs() const {
        return app_->dialogHost().openDialogs().join(QStringLiteral(", ")).toStdString();
    }
    OrganisationProvider& organisation() { return app_->registry().get<OrganisationProvider>(); }
    AuthProviderInterface& auth() { return app_->registry().get<AuthProviderInterface>(); }
    QPushButton& saveData() { return *resultsPage()->header()->saveButton(); }

    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    UserSettingsDialog* settingsDialog() const {
        for (auto* dialog : app_->window().findChildren<UserSettingsDialog*>())
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }

    // Opens the settings dialog from the menu of the page shown.
    void openSettings() {
        BurgerMenu* shownMenu = nullptr;
        for (auto* menu : app_->window().findChildren<BurgerMenu*>())
            if (menu->isVisible())
                shownMenu = menu;
        ASSERT_NE(shownMenu, nullptr);
        shownMenu->entry(QStringLiteral("menu_settings"))->trigger();
        settle();
        ASSERT_EQ(openDialogs(), settingsName);
        ASSERT_NE(settingsDialog(), nullptr);
    }

    // Signs the demo coach in through the settings dialog's form, and waits until the
    // organisation has been loaded.
    void signInThroughTheForm() {
        AccountBox* account = settingsDialog()->accountBox();
        ASSERT_TRUE(account->showsLoginFields());
        LoginFields* form = account->loginFields();
        form->emailField()->setText(QStringLiteral("coach@northvalley.example"));
        form->passwordField()->setText(QStringLiteral("coach-demo"));
        ASSERT_TRUE(test::clickAsUser(*form->signInButton()));
        ASSERT_TRUE(test::waitUntil([&] {
            QCoreApplication::processEvents();
            return auth().currentUser() != nullptr &&
                   organisation().activeOrganisationId() == "north-valley" &&
                   !organisation().isFetchingData();
        })) << "the demo coach was not signed in";
        settle();
    }

    // Signs out through the settings dialog's "Sign out", which leaves the dialog open.
    void signOutThroughTheDialog() {
        AccountBox* account = settingsDialog()->accountBox();
        ASSERT_FALSE(account->showsLoginFields());
        ASSERT_TRUE(test::clickAsUser(*account->signOutButton()));
        ASSERT_TRUE(test::waitUntil([&] {
            QCoreApplication::processEvents();
            return auth().currentUser() == nullptr &&
                   organisation().activeOrganisationId().isEmpty() && account->showsLoginFields();
        }));
        settle();
        ASSERT_EQ(openDialogs(), settingsName);
    }

    // Waits for "Logged in" over the settings dialog and takes it away as `how` says; the
    // settings dialog stays open.
    void closeTheSignInMessage(Leave how) {
        ASSERT_TRUE(test::waitUntil([&] {
            QCoreApplication::processEvents();
            return openDialogs() == settingsName + ", " + messageName;
        })) << openDialogs();
        auto* message = qobject_cast<SuccessDialog*>(app_->dialogHost().topDialog());
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), "Logged in");
        QWidget* messageBarrier = message->parentWidget();
        switch (how) {
            case Leave::byItsOk: {
                saveScreenshot(app_->window().grab(), "app_signed_in_again_logged_in");
                auto* ok = message->findChild<QPushButton*>();
                ASSERT_NE(ok, nullptr);
                ASSERT_TRUE(test::clickAsUser(*ok));
                break;
            }
            case Leave::byAClickOnTheSettingsClose: {
                // The click lands on the message's barrier, beside the message.
                QToolButton& close = *settingsDialog()->closeButton();
                ASSERT_EQ(test::widgetAtPlaceOf(close), messageBarrier);
                test::clickOnPlaceOf(close);
                break;
            }
            case Leave::byAPressOnSaveData: {
                // The press lands on the message's barrier; the next one, on the settings dialog's
                // barrier, beside that dialog, closes it: each closes the dialog on top and no
                // more.
                QWidget* settingsBarrier = settingsDialog()->parentWidget();
                ASSERT_EQ(test::widgetAtPlaceOf(saveData()), messageBarrier);
                test::clickOnPlaceOf(saveData());
                settle();
                ASSERT_EQ(openDialogs(), settingsName);
                ASSERT_EQ(test::widgetAtPlaceOf(saveData()), settingsBarrier);
                test::clickOnPlaceOf(saveData());
                settle();
                ASSERT_EQ(openDialogs(), "");
                ASSERT_NO_FATAL_FAILURE(openSettings());
                break;
            }
        }
        settle();
        ASSERT_EQ(openDialogs(), settingsName);
    }

    // Closes the settings dialog with its ✕, and presses "Save data" twice, closing the saving
    // dialog between: each press opens it.
    void closeSettingsAndSaveTwice() {
        ASSERT_TRUE(test::clickAsUser(*settingsDialog()->closeButton()));
        settle();
        ASSERT_EQ(openDialogs(), "");
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(press);
            ASSERT_TRUE(test::clickAsUser(saveData())) << openDialogs();
            settle();
            ASSERT_EQ(openDialogs(), savingName);
            app_->dialogHost().closeAllDialogs();
            settle();
        }
    }
};

// The first sign-in of a run says nothing; each sign-in after a sign-out says "Logged in" over
// the settings dialog, and a click beside that message (on the settings dialog's ✕, or on
// "Save data") closes only the message. Once the settings dialog is closed, with nothing over
// the page, every press of "Save data" opens the saving dialog.
TEST_F(SignInWiringTest, SaveDataOpensTheSavingDialogOnceTheSettingsDialogIsClosed) {
    startApp(cloudOptions());
    ASSERT_NO_FATAL_FAILURE(recordThreeJumps());
    ASSERT_NO_FATAL_FAILURE(viewResultsOfThreeJumps());

    {
        SCOPED_TRACE("the first sign-in of the run");
        ASSERT_NO_FATAL_FAILURE(openSettings());
        ASSERT_NO_FATAL_FAILURE(signInThroughTheForm());
        EXPECT_EQ(openDialogs(), settingsName);
        ASSERT_NO_FATAL_FAILURE(closeSettingsAndSaveTwice());
    }
    const std::pair<const char*, Leave> signInsAgain[] = {
        {"the message closed by its OK", Leave::byItsOk},
        {"a click on the settings dialog's close", Leave::byAClickOnTheSettingsClose},
        {"a press on Save data", Leave::byAPressOnSaveData},
    };
    for (const auto& [name, how] : signInsAgain) {
        SCOPED_TRACE(name);
        // The same coach again, after a sign-out: a different user from the last one loaded.
        ASSERT_NO_FATAL_FAILURE(openSettings());
        ASSERT_NO_FATAL_FAILURE(signOutThroughTheDialog());
        ASSERT_NO_FATAL_FAILURE(signInThroughTheForm());
        ASSERT_NO_FATAL_FAILURE(closeTheSignInMessage(how));
        ASSERT_NO_FATAL_FAILURE(closeSettingsAndSaveTwice());
    }
    endLinks();
}

}  // namespace
}  // namespace vg
