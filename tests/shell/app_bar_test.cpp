/*
 * Drives the app bar and the widgets it carries: signal bars, battery, device status, burger menu
 * with its language picker, and the pages that hold a bar. The first tests call the pure mappings
 * and the bar painter directly; the others place real widgets in the shell fixture's window and
 * change the account, device, update or language state those widgets follow. Battery motion is
 * driven by advancing the fixture's clock by hand, while dialogs and language changes are awaited
 * by running the event loop. Opening a menu uses popup(), which returns at once and lets the test
 * go on while the menu stands open.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWidgetAction>

#include "device/device_from_usb_device.h"
#include "shell/analysis_type_header.h"
#include "shell/app_bar_page.h"
#include "shell/battery_status_icon.h"
#include "shell/burger_menu.h"
#include "shell/connected_device_status.h"
#include "shell/language_picker_button.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "shell/rssi_indicator.h"
#include "shell/update_required.h"
#include "shell_fixture.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::AccountRig;

TEST(RssiIndicator, TheBarsFollowTheSignalStrength) {
    // Every step is pinned from both sides: -55 is the last value with four bars and -56 the first
    // with three, then -65/-66, -75/-76 and -80/-81 in the same way. Moving a limit by one breaks
    // exactly one pair.
    const std::pair<int, int> cases[] = {{-40, 4}, {-55, 4}, {-56, 3}, {-65, 3}, {-66, 2},
                                         {-75, 2}, {-76, 1}, {-80, 1}, {-81, 0}, {-120, 0}};
    for (const auto& [rssi, bars] : cases)
        EXPECT_EQ(RssiIndicator::barsFor(rssi), bars) << rssi;
}

TEST(RssiIndicator, FourBarsOf3WideRiseBy3OnTheBottomEdge) {
    // This is a plain TEST without the shell fixture, so it has to make sure of the Qt application
    // itself; a widget cannot be constructed before one exists.
    test::qtApplication();
    SignalBarsPainter bars(2);
    ASSERT_EQ(bars.size(), QSize(16, 12));
    // The bars stand 4 apart and are 3 wide, which leaves a gap of 1. The last one (i = 3) runs
    // from x = 12 to 15 and is 3 * 4 = 12 high, so it fills the full height of the 16 by 12
    // widget.
    for (int i = 0; i < 4; ++i) {
        const QRectF bar = bars.barRect(i);
        EXPECT_DOUBLE_EQ(bar.width(), 3.0);
        EXPECT_DOUBLE_EQ(bar.height(), 3.0 * (i + 1));
        EXPECT_DOUBLE_EQ(bar.bottom(), 12.0);
        EXPECT_DOUBLE_EQ(bar.left(), 4.0 * i);
    }
    // With two bars lit, the samples at x = 1, 5 and 9 fall inside bars 0, 1 and 2. The row y = 10
    // crosses even the lowest bar, which covers only 9 to 12; a higher row would miss it and read
    // the background.
    const QImage picture = bars.grab().toImage();
    EXPECT_EQ(picture.pixelColor(1, 10), QColor::fromRgba(SignalBarsPainter::filledColor));
    EXPECT_EQ(picture.pixelColor(5, 10), QColor::fromRgba(SignalBarsPainter::filledColor));
    EXPECT_EQ(picture.pixelColor(9, 10), QColor::fromRgba(SignalBarsPainter::emptyColor));
}

TEST(BatteryStatusIcon, TwentyPercentIsLowAndChargingWins) {
    using State = BatteryStatusIcon::State;
    // The limit is inclusive: 20 is still low and 21 is the first normal level. Charging is
    // decided ahead of the level, so 5 percent on the charger is charging and not low.
    EXPECT_EQ(BatteryStatusIcon::stateFor(20, false), State::low);
    EXPECT_EQ(BatteryStatusIcon::stateFor(21, false), State::normal);
    EXPECT_EQ(BatteryStatusIcon::stateFor(0, false), State::low);
    EXPECT_EQ(BatteryStatusIcon::stateFor(5, true), State::charging);
    EXPECT_EQ(BatteryStatusIcon::stateFor(100, true), State::charging);
}

// Adds nothing to the shell fixture; it only gives these tests a suite name of their own.
class AppBarTest : public test::ShellTest {};

TEST_F(AppBarTest, TheBarIs56HighWithTheMarkAndTheDeviceStatus) {
    auto* bar = place(new OvAppBar(QString(), services()), QSize(1200, 56));
    EXPECT_EQ(bar->height(), 56);
    const QImage picture = grabbed(*bar, "app_bar_signed_out");
    EXPECT_TRUE(test::near(picture.pixelColor(300, 4), QColor(0x35, 0x41, 0x50)));
    auto* logo = bar->findChild<QLabel*>("app_bar_logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(24, 24));
    // The logo may sit inside nested containers, so its origin is mapped into the bar's
    // coordinates; its own x() would be relative to its direct parent only.
    EXPECT_EQ(logo->mapTo(bar, QPoint(0, 0)).x(), 40);
    EXPECT_FALSE(logo->pixmap().isNull());
    EXPECT_EQ(bar->findChild<QLabel*>("app_bar_product")->text(), "VIGRANT");
    EXPECT_EQ(bar->findChild<QLabel*>("app_bar_maker")->text(), "by Orvane");
    EXPECT_FALSE(bar->emailLabel()->isVisible());
    EXPECT_EQ(bar->deviceStatus()->statusText(), "Not connected");
    EXPECT_TRUE(bar->deviceStatus()->gearIcon()->isVisible());
    EXPECT_EQ(bar->deviceStatus()->textLabel()->palette().color(QPalette::WindowText),
              QColor(0xF0, 0x7E, 0x7E));

    // The bar was built while signed out and is not placed again, so the address has to appear
    // through the account's change alone.
    signIn("coach@alpha.example", "coach-pass");
    EXPECT_TRUE(bar->emailLabel()->isVisible());
    EXPECT_EQ(bar->emailLabel()->text(), "coach@alpha.example");
    grabbed(*bar, "app_bar_signed_in");
}

TEST_F(AppBarTest, APageUnderTheBarTitlesItWithItsWindowTitle) {
    auto* content = new QLabel(QStringLiteral("Results"));
    content->setWindowTitle(QStringLiteral("Isometric results"));
    auto* framed = place(new AppBarPage(content, services()), QSize(1200, 400));
    auto* title = framed->appBar()->findChild<QLabel*>("app_bar_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Isometric results");
    EXPECT_EQ(framed->appBar()->geometry(), QRect(0, 0, 1200, OvAppBar::barHeight));
    // The page gets what the bar leaves: it starts directly below the bar and its height is the
    // 400 of the frame less the bar's height, with no gap or overlap.
    EXPECT_EQ(content->geometry(), QRect(0, OvAppBar::barHeight, 1200, 400 - OvAppBar::barHeight));
    // pageIn finds the page from the frame around it and also from the page itself, so a caller
    // may pass either one.
    EXPECT_EQ(AppBarPage::pageIn<QLabel>(framed), content);
    EXPECT_EQ(AppBarPage::pageIn<QLabel>(content), content);

    // The title is not a copy taken at construction: a later change of the page's window title, as
    // a language switch makes, has to reach the bar.
    content->setWindowTitle(QStringLiteral("Isometrische Ergebnisse"));
    EXPECT_EQ(title->text(), "Isometrische Ergebnisse");
    grabbed(*framed, "app_bar_page");
}

TEST_F(AppBarTest, ConnectingTheSimulatedPlateShowsItsNameWithoutBarsAndTheStatusStaysClickable) {
    auto* status =
        place(new ConnectedDeviceStatus(*device_.facade, account_.organisation(), *host_, clock_));
    device_.connectSimulated("Stadex");
    ASSERT_TRUE(device_.facade->isConnected());
    EXPECT_EQ(status->statusText(), "Stadex");
    EXPECT_FALSE(status->gearIcon()->isVisible());
    EXPECT_FALSE(status->rssiIndicator()->isVisible());
    EXPECT_EQ(status->textLabel()->palette().color(QPalette::WindowText), QColor(0x8E, 0xC9, 0xDA));

    // The connect dialog opens by its name, also while recording.
    startRecording();
    // Checked first, because the click below proves something about recording only if the
    // container is really logging at that moment.
    ASSERT_TRUE(device_.container.isLogging());
    EXPECT_TRUE(status->isEnabled());
    bool opened = false;
    host_->registerDialog(QString::fromLatin1(ConnectedDeviceStatus::connectDialogName),
                          {.build = [&](const QVariantMap&) {
                              opened = true;
                              return new QLabel(QStringLiteral("connect"));
                          }});
    QTest::mouseClick(status, Qt::LeftButton);
    // The wait runs the event loop until the builder has been called; the 30 seconds are an upper
    // limit and not a delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 30'000));
    EXPECT_EQ(host_->openDialogs(),
              QStringList{QString::fromLatin1(ConnectedDeviceStatus::connectDialogName)});
    host_->closeAllDialogs();
    stopRecording();
}

TEST_F(AppBarTest, AnAdministratorSeesTheSerialAndTheFiveServiceEntries) {
    auto* menu = place(new BurgerMenu(services()));
    // The lists are compared with their order, so this fixes the sequence of the entries as well
    // as which ones show. Signed out there are four, and the last one offers to sign in.
    EXPECT_EQ(menu->visibleEntryNames(), (QStringList{"menu_settings", "menu_export_csv",
                                                      "menu_language", "menu_sign_in_out"}));
    EXPECT_EQ(menu->entry("menu_sign_in_out")->text(), "Sign in");

    signIn("coach@alpha.example", "coach-pass");
    // An ordinary account gets no service entries: settings is still the first one, where an
    // administrator would see the manufacturing entry.
    EXPECT_EQ(menu->visibleEntryNames().first(), "menu_settings");
    EXPECT_EQ(menu->entry("menu_sign_in_out")->text(), "Sign out");
    account_.signOut();
    AccountRig::settle();

    signIn("admin@alpha.example", "admin-pass");
    ASSERT_TRUE(account_.organisation().isAdmin());
    // For an administrator the five service entries come in front of the same four that everyone
    // sees, nine in all.
    EXPECT_EQ(menu->visibleEntryNames(),
              (QStringList{"menu_manufacturing", "menu_accessory_labels", "menu_firmware_page",
                           "menu_firmware_dialog", "menu_test_label", "menu_settings",
                           "menu_export_csv", "menu_language", "menu_sign_in_out"}));
    EXPECT_EQ(menu->entry("menu_manufacturing")->text(), "Device Manufacturing Workflow");
    EXPECT_EQ(menu->entry("menu_test_label")->text(), "Test Logistics Label (PDF)");
    // Each service entry runs its own action.
    const QStringList entries{"menu_manufacturing", "menu_accessory_labels", "menu_firmware_page",
                              "menu_firmware_dialog", "menu_test_label"};
    for (const QString& name : entries) {
        ASSERT_TRUE(menu->entry(name)->isEnabled()) << name.toStdString();
        // The entry is looked up by name for every use instead of keeping pointers to the actions,
        // and the events are run after each press so that one action has had its turn before the
        // next.
        menu->entry(name)->trigger();
        QApplication::processEvents();
    }
    // The recorded presses must match in number and order, so an entry wired to its neighbour's
    // action, one that fires twice and one that does nothing all fail here.
    EXPECT_EQ(adminPresses_, (QStringList{"manufacturing", "accessory labels", "firmware page",
                                          "firmware dialog", "test label"}));

    auto* status =
        place(new ConnectedDeviceStatus(*device_.facade, account_.organisation(), *host_, clock_));
    device_.connectSimulated("Stadex");
    // Only the form is checked, name and then something in brackets, so the test does not depend
    // on the serial the simulated plate reports.
    EXPECT_TRUE(status->statusText().startsWith("Stadex ("));
    EXPECT_TRUE(status->statusText().endsWith(")"));
    // An Adlox as the USB link models it: a port without a USB serial holds "?" in its place,
    // which is no serial to show.
    const struct {
        const char* usbSerial;
        const char* shown;
    } adloxes[] = {{"GR-R020125-0001", "Adlox (GR-R020125-0001)"}, {"?", "Adlox"}};
    for (const auto& c : adloxes) {
        // The connection of the previous round, in the first round that of the simulated plate,
        // ends before the next device connects, so each text belongs to the device of its own row.
        device_.facade->disconnect();
        // The device is converted from a USB port entry but connected through the rig's Bluetooth
        // helper; what matters here is the serial that the conversion leaves in it.
        device_.connectBluetooth(deviceFromUsbDevice(
            AvailableUsbDevice("/dev/ttyUSB0", "Adlox", c.usbSerial, DeviceType::groin)));
        EXPECT_EQ(status->statusText(), c.shown);
    }

    menu->entries()->popup(QPoint(0, 0));
    QApplication::processEvents();
    saveScreenshot(menu->entries()->grab(), "menu_administrator");
    menu->entries()->hide();
}

// The button sits at the bar's right end: its menu opens right-aligned under it, inside the
// window, not from the button's left edge past the window's right one.
TEST_F(AppBarTest, TheMenuOpensRightAlignedInsideTheWindow) {
    window_->resize(1600, 900);
    auto* menu = place(new BurgerMenu(services()));
    // Puts the button's right edge 40 pixels from the window's, so a menu wider than the button
    // plus those 40 pixels would stick out if it opened from the button's left edge.
    menu->move(window_->width() - menu->width() - 40, 8);
    QApplication::processEvents();
    // The position asked for is the button's bottom left corner. The right-aligned place expected
    // below therefore comes from the menu's own correction, not from this call.
    menu->entries()->popup(menu->mapToGlobal(QPoint(0, menu->height())));
    QApplication::processEvents();
    const QRect shown = menu->entries()->geometry();
    const int windowRight = window_->mapToGlobal(QPoint(window_->width(), 0)).x();
    const int buttonRight = menu->mapToGlobal(QPoint(menu->width(), 0)).x();
    // QRect::right() is left + width - 1, so the edge itself is one further: a menu at x = 100 and
    // 50 wide has right() 149 and ends at 150.
    EXPECT_LE(shown.right() + 1, windowRight);
    EXPECT_EQ(shown.right() + 1, buttonRight);
    EXPECT_EQ(shown.top(), menu->mapToGlobal(QPoint(0, menu->height())).y());
    // Wider than the room left of the button's right edge: kept at the window's left.
    EXPECT_EQ(menu->popupPosition(QSize(5000, 100)).x(), window_->mapToGlobal(QPoint(0, 0)).x());
    menu->entries()->hide();
}

// Long German entries and a language chosen in the open menu: the menu keeps inside the
// window, right-aligned under its button, however its entries' texts change its width.
TEST_F(AppBarTest, TheMenuStaysInsideTheWindowInEveryLanguage) {
    window_->resize(900, 600);
    auto* page = place(new RecordingPage(services()), QSize(900, 600));
    BurgerMenu* button = page->appBar()->menu();
    QMenu* menu = button->entries();
    // Both edges are measured once, before any language change, so every later check holds the
    // menu against the same fixed place.
    const int windowRight = window_->mapToGlobal(QPoint(window_->width(), 0)).x();
    const int buttonRight = button->mapToGlobal(QPoint(button->width(), 0)).x();
    // Events run first, because after a change of texts the new size and position may only be
    // applied from the event loop. The width is also held against the size hint, so a menu that
    // keeps inside the window by cutting off its entries fails too.
    const auto expectInside = [&](const char* when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        const QRect shown = menu->geometry();
        EXPECT_LE(shown.right() + 1, windowRight);
        EXPECT_EQ(shown.right() + 1, buttonRight);
        EXPECT_GE(shown.width(), menu->sizeHint().width());
    };
    // The action and its picker are fetched anew on each call, since a language switch rebuilds
    // the menu and would leave kept pointers behind. A failed ASSERT returns from this lambda
    // only, which is why the lambda returns nothing.
    const auto choose = [&](const QString& nativeName, const std::string& language) {
        auto* action = qobject_cast<QWidgetAction*>(button->entry("menu_language"));
        ASSERT_NE(action, nullptr);
        auto* picker = qobject_cast<LanguagePickerButton*>(action->defaultWidget());
        ASSERT_NE(picker, nullptr);
        const int index = picker->findText(nativeName);
        ASSERT_GE(index, 0);
        picker->setCurrentIndex(index);
        // The index change only starts the switch; the choice counts as done when the loaded
        // locale reports the language.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return scope_.locale().language() == language; }, 30'000));
    };
    const auto openMenu = [&] {
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QApplication::processEvents();
    };
    // The window with the open menu drawn where it stands, for review.
    const auto picture = [&](const QString& name) {
        // A popup menu is a top-level window of its own and is missing from the window's grab. It
        // is painted in at its global position less the window's global origin: a menu at (700,
        // 150) over a window at (100, 50) lands at (600, 100).
        QPixmap shot = window_->grab();
        QPainter painter(&shot);
        painter.drawPixmap(menu->geometry().topLeft() - window_->mapToGlobal(QPoint(0, 0)),
                           menu->grab());
        // The painter has to let go of the pixmap before the picture is saved.
        painter.end();
        saveScreenshot(shot, name);
    };

    openMenu();
    expectInside("English");
    // Chosen in the open menu: every entry is retexted while the menu stays open.
    choose(QStringLiteral("Deutsch"), "de");
    ASSERT_TRUE(menu->isVisible());
    // The expected text is read from the localisation in force now, so the check does not
    // hard-code the German wording.
    EXPECT_EQ(button->entry("menu_export_csv")->text(),
              QString::fromStdString(AppLocalizations::of()->exportRawCsv()));
    expectInside("switched to German while open");
    picture("menu_in_german");
    choose(QStringLiteral("ไทย"), "th");
    expectInside("switched to Thai while open");
    picture("menu_in_thai");
    menu->hide();

    // From here the same languages are tried the other way round: chosen before the menu opens, so
    // its first placement has to be right without a correction afterwards.
    openMenu();
    expectInside("opened in Thai");
    menu->hide();
    choose(QStringLiteral("Deutsch"), "de");
    openMenu();
    expectInside("opened in German");
    menu->hide();
}

// Every page has an app bar of its own: the bar of a page that opens shows the battery at its
// level at once (it does not fill up from empty), and only a change of the level it shows
// moves the fill, over 300 ms of the application's clock.
TEST_F(AppBarTest, ANewPagesBatteryShowsItsLevelAtOnceAndOnlyAChangeMovesTheFill) {
    Device plate;
    plate.deviceType = DeviceType::plate;
    plate.serialNumber = "PL-240042";
    // The level is set before the connection, so the bar built afterwards finds a known 80 and has
    // no earlier level to move from.
    device_.ble->setBattery(80);
    device_.connectBluetooth(plate);
    ASSERT_EQ(device_.facade->batteryLevel(), 80);
    auto* first = place(new OvAppBar(QString(), services()), QSize(1200, 56));
    BatteryStatusIcon* battery = first->deviceStatus()->battery();
    ASSERT_TRUE(battery->isVisible());
    EXPECT_EQ(battery->drawnLevel(), 80.0);
    // The next page's bar, as a page change builds it.
    auto* next = place(new OvAppBar(QString(), services()), QSize(1200, 56));
    // The first bar is still there when the second is built; the second must show 80 without the
    // clock having moved at all.
    EXPECT_EQ(next->deviceStatus()->battery()->drawnLevel(), 80.0);
    grabbed(*next, "app_bar_battery_80");

    device_.ble->setBattery(40);
    // The target changes with the report, while the drawn level stays at 80 until the clock moves.
    // Keeping the two apart is what lets the fill travel between them.
    EXPECT_EQ(battery->targetLevel(), 40);
    EXPECT_EQ(battery->drawnLevel(), 80.0);
    // Half of the 300 ms: the fill must be strictly between 80 and 40. No exact value is asked
    // for, which leaves the curve open.
    clock_.advance(150ms);
    EXPECT_GT(battery->drawnLevel(), 40.0);
    EXPECT_LT(battery->drawnLevel(), 80.0);
    // 150 + 200 = 350 ms, past the 300 ms of the motion, so the drawn level has to be exactly 40
    // and not merely close to it.
    clock_.advance(200ms);
    EXPECT_EQ(battery->drawnLevel(), 40.0);

    // A level that comes back after none was known is drawn as it is.
    device_.ble->setBattery(std::nullopt);
    EXPECT_FALSE(battery->isVisible());
    device_.ble->setBattery(60);
    EXPECT_TRUE(battery->isVisible());
    // It shows 60 at once with the clock standing still; the old 40 must not serve as the start of
    // a new motion.
    EXPECT_EQ(battery->drawnLevel(), 60.0);
    device_.facade->disconnect();
    device_.advance(100ms);
}

TEST_F(AppBarTest, TheRawExportEntryWaitsForALoggedSample) {
    auto* menu = place(new BurgerMenu(services()));
    device_.connectSimulated("Stadex");
    EXPECT_FALSE(menu->entry("menu_export_csv")->isEnabled());
    const auto plate = handDevice();
    // Logging alone is not enough: the container is recording here but holds no sample yet, and
    // the entry must stay disabled.
    device_.container.startLogging(plate);
    device_.advance(10ms);
    EXPECT_FALSE(menu->entry("menu_export_csv")->isEnabled());
    // A single sample is enough to enable the entry. The time that passes afterwards lets the
    // container and the menu take it in before the check.
    device_.container.add(ForceSample(700.0, 650.0), plate);
    device_.advance(10ms);
    ASSERT_FALSE(device_.container.loggedSamples().empty());
    EXPECT_TRUE(menu->entry("menu_export_csv")->isEnabled());
    stopRecording();

    // The recording has been stopped, but its samples are still held, so the export works on a
    // finished recording.
    menu->entry("menu_export_csv")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return host_->openDialogs().contains(BurgerMenu::csvDialogName); }, 30'000));
    auto* panel = window_->findChild<QWidget*>("export_raw_csv_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), 400);
    host_->closeAllDialogs();

    // Once the container is reset there is nothing left to export, and the same menu has to
    // disable its entry again.
    device_.container.reset();
    device_.advance(100ms);
    EXPECT_FALSE(menu->entry("menu_export_csv")->isEnabled());
}

TEST_F(AppBarTest, SigningOutFromTheMenuConfirmsAtOnce) {
    auto* menu = place(new BurgerMenu(services()));
    signIn("coach@alpha.example", "coach-pass");
    // The colour travels as a property on the action; for signing out it is the same red that the
    // device status uses for "Not connected".
    EXPECT_EQ(menu->entry("menu_sign_in_out")->property("textColor").value<QColor>(),
              QColor(0xF0, 0x7E, 0x7E));
    // Pressed in the open menu: the sign-out rebuilds the menu, its own button included.
    menu->entries()->popup(QPoint(0, 0));
    QApplication::processEvents();
    auto* button = menu->entries()->findChild<QPushButton*>("menu_sign_in_out_button");
    ASSERT_NE(button, nullptr);
    // A real click on the button inside the menu, not a trigger of the action, so the rebuild
    // happens while the button is still handling its own press. The pointer is not used again
    // afterwards.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(AccountRig::waitUntil([&] { return account_.auth().currentUser() == nullptr; }));
    EXPECT_FALSE(menu->entries()->isVisible());
    EXPECT_EQ(menu->entry("menu_sign_in_out")->text(), "Sign in");
    bool confirmed = false;
    // Looks through every label under the window, since the confirmation has no name to find it
    // by; the |= keeps a match when later labels differ.
    for (QLabel* label : window_->findChildren<QLabel*>())
        confirmed |= label->text() == "Signed out";
    EXPECT_TRUE(confirmed);
}

TEST_F(AppBarTest, ChoosingDeutschInTheOpenMenuRetextsThePageAndTheMenu) {
    auto* page = place(new RecordingPage(services()), QSize(1200, 800));
    // The English label is recorded as the starting point; without it, the check for a different
    // label after the switch would prove nothing.
    EXPECT_EQ(page->tabs()->button(AnalysisType::centerOfPressure)->label(), "Balance");
    BurgerMenu* menu = page->appBar()->menu();
    menu->entries()->popup(QPoint(0, 0));
    QApplication::processEvents();
    auto* action = qobject_cast<QWidgetAction*>(menu->entry("menu_language"));
    ASSERT_NE(action, nullptr);
    auto* picker = qobject_cast<LanguagePickerButton*>(action->defaultWidget());
    ASSERT_NE(picker, nullptr);
    const int deutsch = picker->findText("Deutsch");
    ASSERT_GE(deutsch, 0);
    // The switch rebuilds the menu, and with it the picker that is still in its own signal.
    picker->setCurrentIndex(deutsch);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scope_.locale().language() == "de"; }, 30'000));
    QApplication::processEvents();
    EXPECT_NE(page->tabs()->button(AnalysisType::centerOfPressure)->label(), "Balance");
    // The equality shows that the text is the one of the current localisation, and the inequality
    // that follows shows that this is no longer English. Either check alone could pass with the
    // bar only half switched.
    EXPECT_EQ(page->appBar()->deviceStatus()->statusText(),
              QString::fromStdString(AppLocalizations::of()->deviceNotConnected()));
    EXPECT_NE(page->appBar()->deviceStatus()->statusText(), "Not connected");
    EXPECT_EQ(menu->entry("menu_settings")->text(),
              QString::fromStdString(AppLocalizations::of()->settings()));
    EXPECT_NE(menu->entry("menu_settings")->text(), "Settings");
    // The picker fetched earlier belongs to the menu before the switch, so the new one is looked
    // up; it must come up already standing on the chosen language.
    auto* rebuilt = qobject_cast<QWidgetAction*>(menu->entry("menu_language"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(qobject_cast<LanguagePickerButton*>(rebuilt->defaultWidget())->currentText(),
              "Deutsch");
    menu->entries()->hide();
    grabbed(*page, "recording_page_deutsch");
}

// Every page's menu holds a language picker: it draws the flag on show when it is built and
// the others when its list opens, each from its own picture.
TEST_F(AppBarTest, TheLanguagePickerDrawsTheOtherFlagsWhenItsListOpens) {
    auto* page = place(new RecordingPage(services()), QSize(1200, 800));
    auto* action = qobject_cast<QWidgetAction*>(page->appBar()->menu()->entry("menu_language"));
    ASSERT_NE(action, nullptr);
    auto* picker = qobject_cast<LanguagePickerButton*>(action->defaultWidget());
    ASSERT_NE(picker, nullptr);
    const auto flagPixels = [&](int index) {
        return picker->itemIcon(index).pixmap(picker->iconSize()).toImage();
    };
    // Tells a painted flag from an empty icon by one pixel well inside the picture: it must be
    // fully opaque. A null image counts as not drawn.
    const auto drawn = [&](int index) {
        const QImage image = flagPixels(index);
        return !image.isNull() && qAlpha(image.pixel(10, 8)) == 255;
    };
    const int shown = picker->currentIndex();
    ASSERT_GE(shown, 0);
    EXPECT_TRUE(picker->hasFlag(shown));
    EXPECT_TRUE(drawn(shown));
    int waiting = 0;
    for (int i = 0; i < picker->count(); ++i) {
        if (i == shown)
            continue;
        // Checked in two ways: the picker's own answer and the pixels of the icon, so neither can
        // claim a flag the other does not have.
        EXPECT_FALSE(picker->hasFlag(i)) << i;
        EXPECT_FALSE(drawn(i)) << i;
        ++waiting;
    }
    // With the shown entry skipped, 11 waiting ones mean 12 languages. The count also keeps the
    // loop above from passing on a list that is nearly empty.
    EXPECT_EQ(waiting, 11);

    picker->showPopup();
    for (int i = 0; i < picker->count(); ++i)
        EXPECT_TRUE(drawn(i)) << picker->itemText(i).toStdString();
    // Different countries, different pictures.
    EXPECT_NE(flagPixels(picker->findText("Deutsch")), flagPixels(picker->findText("Italiano")));
    picker->hidePopup();
}

TEST_F(AppBarTest, ARequiredVersionAboveTheRunningOneReplacesTheBody) {
    updates_.current = "2.8.0";
    updates_.latest = "2.9.1";
    auto* page = place(new RecordingPage(services()), QSize(1200, 800));
    // A newer version alone changes nothing: 2.9.1 is out and 2.8.0 is running, yet the body stays
    // until the update is marked as required.
    EXPECT_FALSE(page->showsUpdateScreen());
    EXPECT_TRUE(page->tabs()->isVisible());

    updates_.required = true;
    // The page already exists, so it has to react to the announcement; the field set before it
    // only holds the answer.
    updates_.announce();
    ASSERT_TRUE(page->showsUpdateScreen());
    EXPECT_FALSE(page->tabs()->isVisible());
    // Only the body gives way to the update screen; the bar above it stays.
    EXPECT_TRUE(page->appBar()->isVisible());
    EXPECT_EQ(page->updateScreen()->heading()->text(), "Update Required");
    EXPECT_EQ(page->updateScreen()->message()->text(),
              "A critical update is required to continue using Vigrant.\nYou are on version "
              "(2.8.0) but the latest version is (2.9.1)\nPlease update the app. We hope you "
              "understand.");
    EXPECT_EQ(page->updateScreen()->heading()->font().pixelSize(), 18);
    EXPECT_EQ(page->updateScreen()->message()->font().pixelSize(), 13);
    QTest::mouseClick(page->updateScreen()->updateButton(), Qt::LeftButton);
    EXPECT_EQ(updates_.launches, 1);
    grabbed(*page, "update_required");

    // The replacement can be undone: once the requirement is withdrawn and announced, the page
    // leaves the update screen.
    updates_.required = false;
    updates_.announce();
    EXPECT_FALSE(page->showsUpdateScreen());
}

TEST_F(AppBarTest, ThePageKeepsItsWindowActive) {
    // The window is made active first, so that the check at the end shows whether building and
    // placing the page took the activation away.
    QApplication::setActiveWindow(window_.get());
    place(new RecordingPage(services()), QSize(1200, 800));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window_.get());
}

}  // namespace
}  // namespace vg
