/*
 * Exercises signing in, the account display, the organisation list and the preferences of the
 * settings dialog against a test cloud server. Input goes through the widgets as key presses and
 * mouse clicks; the outcome is read from the widgets, from the session and from the requests and
 * crash events the cloud received. Replies arrive asynchronously, so the tests first wait for a
 * condition in the session or the cloud and then let the widgets settle before they look at them.
 * The fixture's account, cloud and clock are shared by all steps of a test, so request counts add
 * up and a signed-in user stays until signed out.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <limits>

#include "account/auth_user.h"
#include "core/debug_log.h"
#include "shell/account_box.h"
#include "shell/login_fields.h"
#include "shell/organisation_selector.h"
#include "shell/ov_app_bar.h"
#include "shell/user_preferences_screen.h"
#include "shell/user_settings_dialog.h"
#include "shell_fixture.h"
#include "support/text_recorder.h"
#include "widgets/circular_progress.h"
#include "widgets/combined_unit_picker.h"
#include "widgets/ov_button.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::AccountRig;

class SettingsDialogTest : public test::ShellTest {
  protected:
    // Built at the first call, so a test that signs in beforehand gets a box that starts with a
    // signed-in user, while the others start with the login form.
    AccountBox* box() {
        if (box_ == nullptr)
            box_ = place(new AccountBox(account_.auth(), account_.organisation(),
                                        account_.crashReporter, QStringLiteral("2.8.0"), clock_));
        return box_;
    }
    LoginFields* form() { return box()->loginFields(); }

    // Sets the texts directly without key events, so nothing is submitted until the test presses
    // the button or Return.
    void typeIn(const QString& email, const QString& password) {
        form()->emailField()->setText(email);
        form()->passwordField()->setText(password);
    }
    // Counts the requests that reached the cloud, not presses of the button. Comparing it before
    // and after a press tells whether the form held the input back.
    int signInRequests() const { return account_.requestsTo(QStringLiteral("accounts:")); }

    AccountBox* box_ = nullptr;
};

// Goes from no input to a refused password in one form, with a request count that has to stay at
// zero until six characters are typed. Each step also checks that the error of the step before
// disappears once its field is filled.
TEST_F(SettingsDialogTest, AShortPasswordNeverReachesTheCloudAndSixCharactersDo) {
    EXPECT_TRUE(box()->showsLoginFields());
    EXPECT_EQ(form()->passwordField()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(form()->eyeButton(), Qt::LeftButton);
    EXPECT_EQ(form()->passwordField()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(form()->eyeButton(), Qt::LeftButton);

    // Empty fields are answered under each field and never reach the cloud.
    QTest::mouseClick(form()->signInButton(), Qt::LeftButton);
    // Gives a request that was wrongly sent the time to arrive. Without it a count of zero
    // straight after the press would prove little.
    AccountRig::settle();
    EXPECT_EQ(signInRequests(), 0);
    EXPECT_TRUE(form()->emailError()->isVisible());
    EXPECT_EQ(form()->emailError()->text(), "Enter your email");
    EXPECT_EQ(form()->passwordError()->text(), "Enter your password");
    grabbed(*box(), "account_box_empty_fields");
    form()->passwordField()->setText("coach-pass");
    // Return in a field submits like the button does. The password is now filled and the email
    // still empty, so one error goes and the other stays.
    QTest::keyClick(form()->passwordField(), Qt::Key_Return);
    AccountRig::settle();
    EXPECT_EQ(signInRequests(), 0);
    EXPECT_TRUE(form()->emailError()->isVisible());
    EXPECT_FALSE(form()->passwordError()->isVisible());

    typeIn("coach@alpha.example", "");
    QTest::mouseClick(form()->signInButton(), Qt::LeftButton);
    EXPECT_FALSE(form()->emailError()->isVisible());
    EXPECT_EQ(form()->passwordError()->text(), "Enter your password");
    // Five characters is the longest password that is still refused on the spot; the next step
    // uses six and expects a request.
    typeIn("coach@alpha.example", "12345");
    QTest::mouseClick(form()->signInButton(), Qt::LeftButton);
    AccountRig::settle();
    EXPECT_EQ(form()->passwordError()->text(), "Password too short");
    EXPECT_TRUE(form()->passwordError()->isVisible());
    EXPECT_EQ(signInRequests(), 0);
    grabbed(*box(), "account_box_password_too_short");

    // Six characters are sent (and refused by the cloud).
    typeIn("coach@alpha.example", "123456");
    QTest::mouseClick(form()->signInButton(), Qt::LeftButton);
    EXPECT_FALSE(form()->passwordError()->isVisible());
    // The two waits must stay in this order. Right after the press the session may not be loading
    // yet, so waiting for the end of loading alone could succeed before anything was sent.
    ASSERT_TRUE(AccountRig::waitUntil([&] { return signInRequests() == 1; }));
    ASSERT_TRUE(AccountRig::waitUntil([&] { return !account_.auth().isLoading(); }));
    AccountRig::settle();
    EXPECT_TRUE(form()->sessionMessage()->isVisible());
    // The form must show the session's own message, so the text is compared with its source and
    // not with a fixed wording. The check that it isn't empty keeps two empty strings from
    // passing.
    EXPECT_EQ(form()->sessionMessage()->text(), account_.auth().message());
    EXPECT_FALSE(account_.auth().message().isEmpty());
    EXPECT_EQ(form()->sessionMessage()->palette().color(QPalette::WindowText), QColor(Qt::red));
    grabbed(*box(), "account_box_wrong_password");
}

TEST_F(SettingsDialogTest, SigningInShowsTheAccountAndSigningOutTheFormAgain) {
    typeIn("coach@alpha.example", "coach-pass");
    QTest::keyClick(form()->emailField(), Qt::Key_Return);
    // The button gives way to the spinner while the session works.
    ASSERT_TRUE(AccountRig::waitUntil([&] { return account_.auth().isLoading(); }));
    // Read at once, without settling first, because more event processing could let the sign-in
    // finish and bring the button state of the next phase.
    EXPECT_FALSE(form()->signInButton()->isVisible());
    EXPECT_TRUE(form()->spinner()->isVisible());
    EXPECT_TRUE(form()->spinner()->isTurning());
    ASSERT_TRUE(AccountRig::waitUntil([&] { return account_.auth().currentUser() != nullptr; }));
    // The user is known before the organisations are loaded, so the list below would be short or
    // empty without this second wait.
    account_.waitForOrganisation();
    AccountRig::settle();
    EXPECT_FALSE(box()->showsLoginFields());
    EXPECT_EQ(box()->emailLine()->text(), "Email:   coach@alpha.example");
    EXPECT_EQ(box()->nameLine()->text(), "Username:   Carl Coach");
    EXPECT_EQ(box()->versionLine()->text(), "version: 2.8.0");
    auto* list = box()->organisationSelector()->list();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), "Alpha Club");
    grabbed(*box(), "account_box_signed_in");

    QTest::mouseClick(box()->signOutButton(), Qt::LeftButton);
    // Signing out is asynchronous as well, so the form is looked at after the session has dropped
    // its user.
    ASSERT_TRUE(AccountRig::waitUntil([&] { return account_.auth().currentUser() == nullptr; }));
    AccountRig::settle();
    EXPECT_TRUE(box()->showsLoginFields());
}

TEST_F(SettingsDialogTest, NoMembershipsLeaveTheListEmpty) {
    // First a user with organisations fills the list.
    account_.signIn("coach@alpha.example", "coach-pass");
    account_.waitForOrganisation();
    AccountRig::settle();
    // This is the first call of box(), so it is built with the user already signed in. The list
    // must have entries here, or finding it empty at the end would not show that the old ones were
    // removed.
    ASSERT_GT(box()->organisationSelector()->list()->count(), 0);
    account_.signOut();
    AccountRig::settle();

    // No organisation ever becomes active: wait for the user record's fetch to end instead.
    const int userFetches = account_.requestsTo("users/");
    account_.signIn("lonely@example.com", "lonely-pass");
    OrganisationProvider& organisation = account_.organisation();
    // Both halves are needed: isFetchingData() is also false before the fetch has begun, and the
    // request count alone rises before the reply has been handled.
    ASSERT_TRUE(AccountRig::waitUntil([&] {
        return account_.requestsTo("users/") > userFetches && !organisation.isFetchingData();
    }));
    AccountRig::settle();
    auto* list = box()->organisationSelector()->list();
    EXPECT_EQ(list->count(), 0);
    // With no entries the combo box has no current index, which Qt expresses as -1.
    EXPECT_EQ(list->currentIndex(), -1);
}

TEST_F(SettingsDialogTest, RoleBadgesHaveTheirColours) {
    EXPECT_EQ(RoleBadge::colour(UserOrgRole::owner), QColor(0x0E, 0xA5, 0xE9));
    EXPECT_EQ(RoleBadge::colour(UserOrgRole::coach), QColor(0x10, 0xB9, 0x81));
    EXPECT_EQ(RoleBadge::colour(UserOrgRole::athlete), QColor(0xF4, 0x74, 0x3B));
    EXPECT_EQ(RoleBadge::word(UserOrgRole::athlete), "ATHLETE");
}

TEST_F(SettingsDialogTest, ALateReplyIsReportedAsATimeOutWithoutThePassword) {
    const QString canary = QStringLiteral("canary-7f3Q-secret");
    // Capturing starts before the password is typed, so the lines written during the whole attempt
    // are searched below.
    DebugLog::Capture log;
    // The cloud accepts the request and holds back its answer, which leaves the client waiting
    // until its own time limit ends the attempt.
    account_.cloud.addFault(
        QJsonObject{{"path", "accounts:signInWithPassword"}, {"action", "hang"}});
    typeIn("coach@alpha.example", canary);
    QTest::mouseClick(form()->signInButton(), Qt::LeftButton);
    // Past the connect limit only once the client knows its request left.
    ASSERT_TRUE(account_.waitForRequests("accounts:", 1));
    // The limit is measured on the fixture's clock, so 15 seconds pass here without the test
    // having to wait for them.
    clock_.advance(15s);
    ASSERT_TRUE(AccountRig::waitUntil([&] { return !account_.auth().isLoading(); }));
    // The crash event travels to the cloud by a request of its own and can arrive after loading
    // has ended, so it gets a separate wait.
    ASSERT_TRUE(AccountRig::waitUntil([&] { return !account_.cloud.crashEvents().isEmpty(); }));
    const QJsonArray events = account_.cloud.crashEvents();
    // The events are turned into one text, so the password is looked for in every field, including
    // those this test doesn't name.
    const QString all = QString::fromUtf8(QJsonDocument(events).toJson());
    EXPECT_TRUE(all.contains("Login timeout for email: coach@alpha.example")) << all.toStdString();
    EXPECT_TRUE(all.contains("\"warning\"")) << all.toStdString();
    EXPECT_FALSE(all.contains(canary));
    for (const std::string& line : log.lines())
        EXPECT_EQ(QString::fromStdString(line).indexOf(canary), -1) << line;
    // The two outputs follow different rules: the crash event names the email address, the debug
    // log must not contain it. The password may appear in neither.
    EXPECT_FALSE(log.contains("coach@alpha.example"));
}

TEST_F(SettingsDialogTest, PoundsTurnTheSummaryWhileThePickerIsOpen) {
    auto* screen = place(new UserPreferencesScreen(device_.settings, *host_));
    screen->unitPicker()->showUnitPickerDialog();
    // Opening is not immediate, so the test polls for the dialog's name for up to 30 seconds
    // before it looks for the widget.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return host_->openDialogs().contains(CombinedUnitPicker::dialogName); }, 30'000));
    auto* dialog = window_->findChild<QWidget*>("unit_picker_dialog");
    ASSERT_NE(dialog, nullptr);
    // The force section comes first; pounds is its third choice.
    auto* pounds = dialog->findChild<QPushButton*>("choice_2");
    ASSERT_NE(pounds, nullptr);
    QTest::mouseClick(pounds, Qt::LeftButton);
    // The picker is still open when the setting and the summary are read, so a choice takes effect
    // with the press and doesn't depend on how the dialog is closed.
    EXPECT_TRUE(host_->openDialogs().contains(CombinedUnitPicker::dialogName));
    EXPECT_EQ(device_.settings.selectedUnit(), ForceUnit::lbs);
    EXPECT_TRUE(screen->unitPicker()->summaryText().contains("(lbs, "))
        << screen->unitPicker()->summaryText().toStdString();
    host_->closeAllDialogs();
}

TEST_F(SettingsDialogTest, EachTickOpensOneSuccessDialogAboveTheSettingsDialog) {
    showUserSettingsDialog(services());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return host_->openDialogs().contains(UserSettingsDialog::dialogName); }, 30'000));
    auto* dialog = window_->findChild<UserSettingsDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_LE(dialog->width(), 450);
    QApplication::processEvents();
    saveScreenshot(window_->grab(), "settings_dialog_signed_out");

    ToggleHideBodyweightWidget* hide = dialog->preferences()->hideBodyweight();
    EXPECT_EQ(hide->text(), "Hide body weight");
    // The press goes 8 pixels from the left edge at half height, to the tick itself. Without a
    // point mouseClick() would aim at the middle of the widget.
    QTest::mouseClick(hide, Qt::LeftButton, {}, QPoint(8, hide->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host_->openDialogs().size() == 2; }, 30'000));
    EXPECT_TRUE(device_.settings.hideBodyWeight());
    // The names are listed from the lowest dialog to the topmost. Exactly two entries also show
    // that one tick opened one success dialog.
    EXPECT_EQ(host_->openDialogs(), (QStringList{"user_settings", "success_dialog"}));
    auto success = window_->findChildren<QLabel*>();
    bool hiddenMessage = false;
    // The message's label is not looked up by name, so the texts of all labels in the window are
    // searched and one match is enough.
    for (QLabel* label : success)
        hiddenMessage |=
            label->text() == "System weight is now hidden from the results screen and on graphs.";
    EXPECT_TRUE(hiddenMessage);
    saveScreenshot(window_->grab(), "settings_dialog_hide_bodyweight");
    // Takes away the success dialog and leaves the settings dialog below it, so the tick box can
    // be pressed again. Closing all dialogs here would end the test's subject.
    host_->closeTopDialog();
    QApplication::processEvents();

    // Removing the tick is confirmed by a success dialog too, so the count goes back to two before
    // the setting is read.
    QTest::mouseClick(hide, Qt::LeftButton, {}, QPoint(8, hide->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host_->openDialogs().size() == 2; }, 30'000));
    EXPECT_FALSE(device_.settings.hideBodyWeight());
    host_->closeTopDialog();
    QApplication::processEvents();
    EXPECT_EQ(host_->openDialogs(), QStringList{"user_settings"});

    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host_->openDialogs().isEmpty(); }, 30'000));
}

// A refused sign-in in the opened dialog: the session's message shows in the visible part of
// the dialog, which grows for it where the window has room and scrolls to it where not, in
// English and in German.
TEST_F(SettingsDialogTest, TheRefusalOfASignInIsShownInTheVisiblePartOfTheDialog) {
    // The first two cases differ in language, which changes the length of the message; the third
    // takes 180 pixels off the window height so that the content has to scroll.
    struct Case {
        const char* name;
        QSize window;
        const char* language;
    };
    const Case cases[] = {
        {"settings_dialog_wrong_password", {800, 600}, "en"},
        {"settings_dialog_wrong_password_german", {800, 600}, "de"},
        {"settings_dialog_wrong_password_low_window", {800, 420}, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded before the dialog is built, so its texts are created in the language of the case.
        scope_.load(Locale(c.language));
        window_->resize(c.window);
        showUserSettingsDialog(services());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return host_->openDialogs().contains(UserSettingsDialog::dialogName); }, 30'000));
        auto* dialog = window_->findChild<UserSettingsDialog*>();
        ASSERT_NE(dialog, nullptr);
        LoginFields* fields = dialog->accountBox()->loginFields();
        QApplication::processEvents();

        // Nothing typed: nothing is sent, and both fields say what they need.
        const int before = signInRequests();
        QTest::mouseClick(fields->signInButton(), Qt::LeftButton);
        AccountRig::settle();
        EXPECT_EQ(signInRequests(), before);
        EXPECT_TRUE(fields->emailError()->isVisible());
        EXPECT_TRUE(fields->passwordError()->isVisible());
        saveScreenshot(window_->grab(), QString::fromLatin1(c.name) + "_empty_fields");

        fields->emailField()->setText("coach@alpha.example");
        fields->passwordField()->setText("not-the-password");
        QTest::mouseClick(fields->signInButton(), Qt::LeftButton);
        ASSERT_TRUE(AccountRig::waitUntil([&] { return signInRequests() == before + 1; }));
        ASSERT_TRUE(AccountRig::waitUntil([&] { return !account_.auth().isLoading(); }));
        AccountRig::settle();
        QApplication::processEvents();
        EXPECT_FALSE(fields->emailError()->isVisible());
        EXPECT_FALSE(fields->passwordError()->isVisible());
        QLabel* message = fields->sessionMessage();
        ASSERT_TRUE(message->isVisible());
        EXPECT_EQ(message->text(), account_.auth().message());
        QWidget* viewport = dialog->scrollArea()->viewport();
        // The message's rectangle in the coordinates of the viewport, which include the present
        // scroll position. isVisible() above is true even for a label scrolled out of sight, so
        // containment in the viewport is what proves that the user can read it.
        const QRect shown(message->mapTo(viewport, QPoint(0, 0)), message->size());
        EXPECT_TRUE(viewport->rect().contains(shown))
            << "message at " << shown.y() << ".." << shown.bottom() << " in a view of "
            << viewport->height();
        // Where the window has room the dialog is as tall as its content: nothing to scroll.
        if (c.window.height() >= 600)
            EXPECT_EQ(dialog->scrollArea()->verticalScrollBar()->maximum(), 0);
        saveScreenshot(window_->grab(), QString::fromLatin1(c.name));

        host_->closeAllDialogs();
        QApplication::processEvents();
        // A widget released with deleteLater() can survive processEvents(), so its deletion is
        // forced here. An old dialog left in the window could be the one that findChild() returns
        // in the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(window_->findChild<UserSettingsDialog*>(), nullptr);
    }
    scope_.load(Locale("en"));
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// A session whose user the identity service gave no e-mail.
class UserWithoutEmail final : public AuthProviderInterface {
  public:
    // The coroutines finish at once without doing anything; the tests using this session only read
    // its state.
    QCoro::Task<> login(QString, QString) override { co_return; }
    QCoro::Task<> signOutAll() override { co_return; }
    QCoro::Task<QString> getIdToken() override { co_return QString(); }
    QCoro::Task<> ensureInitialized() override { co_return; }
    // A non-null user is what makes the account box show the account instead of the login form.
    // The pointer refers to a member, so this object has to outlive the widgets that read it.
    const AuthUser* currentUser() const override { return &user_; }
    bool isLoading() const override { return false; }
    const QString& message() const override { return message_; }

  private:
    WindowsAuthUser user_{QStringLiteral("u-anon"), std::nullopt};
    QString message_;
};

TEST_F(SettingsDialogTest, AUserWithoutEmailReadsAsQuestionMarks) {
    // Declared before the box, so it is destroyed after it; the box works on this session until
    // its end.
    UserWithoutEmail anonymous;
    AccountBox box(anonymous, account_.organisation(), account_.crashReporter, "2.8.0", clock_);
    EXPECT_FALSE(box.showsLoginFields());
    EXPECT_EQ(box.emailLine()->text(), "Email:   ??");
    ShellServices& s = services();
    // Takes the fixture's services over one by one with the session exchanged, and leaves the
    // fixture's own set untouched. The optional parts that the app bar is not tested for are left
    // empty.
    ShellServices withoutEmail{.container = s.container,
                               .devices = s.devices,
                               .choice = s.choice,
                               .userSettings = s.userSettings,
                               .locale = s.locale,
                               .auth = anonymous,
                               .organisation = s.organisation,
                               .copConditions = s.copConditions,
                               .updates = s.updates,
                               .dialogs = s.dialogs,
                               .crashReporter = s.crashReporter,
                               .clock = s.clock,
                               .assets = s.assets,
                               .jumpInstructions = std::nullopt,
                               .supportEmail = {},
                               .version = {},
                               .adminActions = s.adminActions,
                               .livePlotColumn = {},
                               .csvSavingTab = {},
                               .isometricMinForceSlider = {}};
    auto* bar = place(new OvAppBar(QString(), withoutEmail), QSize(1200, 56));
    EXPECT_TRUE(bar->emailLabel()->isVisible());
    EXPECT_EQ(bar->emailLabel()->text(), "??");
    // The bar was built on withoutEmail and anonymous, which end with this function. It is deleted
    // here so that it does not outlive them.
    delete bar;
}

TEST_F(SettingsDialogTest, TheSelectorShowsTheActiveOrganisationOfSeveral) {
    // A second account with its own cloud, seeded with a user who belongs to two organisations;
    // the fixture's coach has one.
    test::AccountRig rig(clock_, test::CloudServer::seed("organisations.json"));
    rig.signIn("multi@clubs.example", "multi-pass");
    rig.waitForOrganisation();
    AccountRig::settle();
    OrganisationSelector selector(rig.organisation());
    ASSERT_EQ(selector.list()->count(), 2);
    // The organisation's id is kept as the entry's data, so the active one is recognised by id and
    // not by its displayed name.
    EXPECT_EQ(selector.list()->currentData().toString(), "o-main");
    rig.signOut();
    AccountRig::settle();
}

// Each entry of the organisation list is drawn with its name once, beside its role badge, in
// English and German; the style still draws the chosen entry's background.
TEST_F(SettingsDialogTest, TheOrganisationListDrawsEachNameOnce) {
    test::AccountRig rig(clock_, test::CloudServer::seed("organisations.json"));
    rig.signIn("multi@clubs.example", "multi-pass");
    rig.waitForOrganisation();
    AccountRig::settle();
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        scope_.load(Locale(language));
        // A new selector for each language, built after the language is loaded, since the words in
        // the role badges depend on it.
        auto* selector = place(new OrganisationSelector(rig.organisation()), QSize(360, 60));
        QComboBox& list = *selector->list();
        ASSERT_EQ(list.count(), 2);
        QAbstractItemView& view = *list.view();
        // Makes the style option that a view would pass to its delegate, so one entry can be
        // painted on its own, plain or chosen, without opening the list.
        const auto entry = [&](bool chosen) {
            QStyleOptionViewItem option;
            option.initFrom(&view);
            option.widget = &view;
            option.font = view.font();
            option.rect = QRect(0, 0, 340, 36);
            if (chosen)
                option.state |= QStyle::State_Selected;
            return option;
        };
        for (int row = 0; row < list.count(); ++row) {
            const QModelIndex index = view.model()->index(row, 0);
            // Row and membership are matched by position, so the list must keep the order of
            // memberships().
            const UserOrgRole role =
                rig.organisation().memberships()[static_cast<std::size_t>(row)].role;
            for (const bool chosen : {false, true}) {
                // A paint device that collects the texts drawn on it. That allows an exact check
                // of what the delegate writes, which a picture could not give.
                test::TextRecorder drawn(QSize(800, 600));
                {
                    // The inner block ends the painter before the recording is read and before the
                    // device under it is destroyed.
                    QPainter painter(&drawn);
                    view.itemDelegate()->paint(&painter, entry(chosen), index);
                }
                QStringList texts;
                for (const test::TextRecorder::Drawn& text : drawn.drawn)
                    texts << text.text;
                // Exactly two texts are expected, the badge's word and then the name. If the style
                // also drew the entry's text, the name would come up a second time and the joined
                // string would differ.
                EXPECT_EQ(texts.join(" | ").toStdString(),
                          (RoleBadge::word(role) + " | " + list.itemText(row)).toStdString())
                    << "chosen " << chosen;
            }
        }
        // Open, the list marks the active organisation's entry with the style's selection
        // background, and the other not.
        list.showPopup();
        QApplication::processEvents();
        QWidget& popup = *view.window();
        const QImage shown = grabbed(popup, QStringLiteral("organisation_list_") + language);
        // Samples the row 3 pixels from its left edge at mid-height, beside the text. The point is
        // mapped from the viewport to the popup because the picture was taken of the whole popup.
        const auto background = [&](int row) {
            const QRect rect = view.visualRect(view.model()->index(row, 0));
            return shown.pixelColor(view.viewport()->mapTo(&popup, QPoint(3, rect.center().y())));
        };
        const int active = list.currentIndex();
        // The next line finds the other row as 1 - active, which works for indexes 0 and 1 of a
        // two-entry list. With -1 it would ask for row 2, which doesn't exist.
        ASSERT_GE(active, 0);
        EXPECT_FALSE(test::near(background(active), background(1 - active)));
        list.hidePopup();
        // Removed before the next language is loaded, so the window holds one selector at a time,
        // and none is left when the local rig ends.
        delete selector;
    }
    scope_.load(Locale("en"));
    rig.signOut();
    AccountRig::settle();
}

TEST(OrganisationSelector, AnActiveOrganisationThatIsNotListedSelectsNothing) {
    const std::vector<UserOrgMembership> memberships{
        {.orgId = "o-a", .name = "A", .role = UserOrgRole::owner, .athleteId = {}},
        {.orgId = "o-b", .name = "B", .role = UserOrgRole::coach, .athleteId = {}}};
    // The result is the position of the membership with the active id: o-b is the second entry, so
    // 1. An unknown id, an empty id and an empty list all give -1, which a QComboBox takes as no
    // selection, so no wrong organisation appears to be active.
    EXPECT_EQ(OrganisationSelector::selectedIndex(memberships, "o-b"), 1);
    EXPECT_EQ(OrganisationSelector::selectedIndex(memberships, "o-gone"), -1);
    EXPECT_EQ(OrganisationSelector::selectedIndex(memberships, ""), -1);
    EXPECT_EQ(OrganisationSelector::selectedIndex({}, "o-a"), -1);
}

}  // namespace
}  // namespace vg
