// The README's "First steps" pressed as written, in the assembled application against vg-cloud
// with the demo seed: each control the steps name is found on screen by that text, and
// pressing it leads where the steps say.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include "account/organisation_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "app_cloud_fixture.h"
#include "device/ble/ble_scanner.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "shell/analysis_type_header.h"
#include "shell/burger_menu.h"
#include "shell/connect_device_dropdown.h"
#include "shell/login_fields.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// A place to press: the widget and the point in it (a tab of a tab bar is a part of it).
struct Control {
    QWidget* widget = nullptr;
    QPoint at;
};

// The text as the screen reads it: no mnemonic marks, single spaces.
QString plain(QString text) {
    return text.remove(QLatin1Char('&')).simplified();
}

class FirstStepsTest : public test::AppCloudTest {
  protected:
    // The shown control under the window that reads `text` (a button, a tab, or a label), or
    // none.
    Control shown(const QString& text) {
        for (QWidget* widget : app_->window().findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            if (auto* button = qobject_cast<QAbstractButton*>(widget);
                button != nullptr && plain(button->text()) == text)
                return {button, button->rect().center()};
            if (auto* tab = qobject_cast<AnalysisTypeButton*>(widget);
                tab != nullptr && plain(tab->label()) == text)
                return {tab, tab->rect().center()};
            if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (plain(tabs->tabText(i)) == text)
                        return {tabs, tabs->tabRect(i).center()};
                }
            }
            if (auto* label = qobject_cast<QLabel*>(widget);
                label != nullptr && plain(label->text()) == text)
                return {label, label->rect().center()};
        }
        return {};
    }

    // Presses the shown control that reads `text`; false when there is none.
    bool press(const QString& text) {
        const Control control = shown(text);
        if (control.widget == nullptr)
            return false;
        QTest::mouseClick(control.widget, Qt::LeftButton, {}, control.at);
        settle();
        return true;
    }

    // Lets posted events and the clock's due calls run.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Moves the clock ten milliseconds at a time until `done` holds or `limit` has passed.
    bool runClockUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
        for (auto ms = 0ms; ms < limit && !done(); ms += 10ms) {
            clock_.advance(10ms);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        return done();
    }

    // The results page's analysis runs on a worker: its "Save data" is pressable once it has
    // answered; the clock moves on only while no analysis is out.
    bool resultsAnalysed() {
        LiveJumpAnalysisProvider& live = app_->root()->liveJumpAnalysis();
        const auto pressable = [&] {
            const Control save = shown("Save data");
            return save.widget != nullptr && save.widget->isEnabled();
        };
        for (int step = 0; step < 500 && !pressable(); ++step) {
            if (!test::waitUntil([&] {
                    QCoreApplication::processEvents();
                    return !live.isWindowInFlight() && !live.isAnalysingFullDataset();
                }))
                return false;
            clock_.advance(10ms);
            settle();
        }
        return pressable();
    }

    // The drop-down of the connect dialog's shown tab, or none.
    QComboBox* shownDropdown() const {
        for (auto* dropdown : app_->window().findChildren<ConnectDeviceDropdown*>()) {
            if (dropdown->isVisible())
                return dropdown->comboBox();
        }
        return nullptr;
    }

    QStringList openDialogs() const { return app_->dialogHost().openDialogs(); }
    DeviceConnectionProvider& devices() { return app_->registry().get<DeviceConnectionProvider>(); }
};

TEST_F(FirstStepsTest, TheStepsControlsLeadWhereTheReadmeSays) {
    startApp(cloudOptions());
    MainWindow& window = app_->window();

    // 2. Sign in: the menu's "Sign in" opens the settings dialog with the sign-in form.
    auto* menu = window.findChild<BurgerMenu*>();
    ASSERT_NE(menu, nullptr);
    QAction* signInEntry = nullptr;
    for (QAction* action : menu->entries()->actions()) {
        if (action->isVisible() && plain(action->text()) == "Sign in")
            signInEntry = action;
    }
    ASSERT_NE(signInEntry, nullptr) << "the menu has no \"Sign in\"";
    signInEntry->trigger();
    settle();
    LoginFields* form = nullptr;
    for (auto* fields : window.findChildren<LoginFields*>()) {
        if (fields->isVisible())
            form = fields;
    }
    ASSERT_NE(form, nullptr) << openDialogs().join(", ").toStdString();
    EXPECT_NE(shown("Email").widget, nullptr);
    EXPECT_NE(shown("Password").widget, nullptr);
    form->emailField()->setText("coach@northvalley.example");
    form->passwordField()->setText("coach-demo");
    ASSERT_TRUE(press("Sign in"));
    auto& organisation = app_->registry().get<OrganisationProvider>();
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        return organisation.activeOrganisationId() == "north-valley" &&
               !organisation.isFetchingData();
    })) << "the demo coach was not signed in";
    settle();
    // The dialog stays, showing the account, until its ✕ closes it.
    EXPECT_FALSE(openDialogs().isEmpty());
    saveScreenshot(window.grab(), "app_first_steps_signed_in");
    app_->dialogHost().closeAllDialogs();
    settle();

    // 3. Connect a simulated plate: the app bar's "Not connected ⚙" opens the connect dialog,
    // whose "Simulated devices" tab offers Stadex first; "Connect" connects it and the dialog
    // closes.
    ASSERT_TRUE(press(QStringLiteral("Not connected \u2699")) || press("Not connected"))
        << "the app bar shows no \"Not connected\"";
    ASSERT_EQ(openDialogs(), QStringList{"connect_device_dialog"});
    // With the simulated Bluetooth central, the "Bluetooth" tab's "Search" finds the hub, named
    // by the plate behind it.
    ASSERT_TRUE(press("Bluetooth"));
    ASSERT_TRUE(press("Search"));
    ASSERT_TRUE(runClockUntil(
        [&] {
            const QComboBox* found = shownDropdown();
            return found != nullptr && found->findText("Stadex (PL-240042)") >= 0;
        },
        20s));
    // A search runs its time; a connection waits for its end.
    ASSERT_TRUE(runClockUntil([&] { return !devices().bleScanner().isScanning(); }));
    ASSERT_TRUE(press("Simulated devices"));
    // Its drop-down lists the four, Stadex chosen.
    QComboBox* simulated = shownDropdown();
    ASSERT_NE(simulated, nullptr);
    QStringList listed;
    for (int i = 0; i < simulated->count(); ++i)
        listed << simulated->itemText(i);
    EXPECT_EQ(listed, (QStringList{"Stadex", "Stadex (single plate)", "Adlox", "Tenvo"}));
    EXPECT_EQ(simulated->currentText(), "Stadex");
    ASSERT_TRUE(press("Connect"));
    ASSERT_TRUE(runClockUntil([&] { return devices().isConnected() && openDialogs().isEmpty(); }))
        << openDialogs().join(", ").toStdString();

    // 4. Record: with "CMJ, SJ, DJ" chosen, "Start recording" asks "Pick a pre-recorded
    // dataset:", and "3 CMJ's" plays the example in one pass.
    ASSERT_TRUE(press("CMJ, SJ, DJ"));
    EXPECT_EQ(app_->registry().get<ChoiceProvider>().pickedAnalysisType(), AnalysisType::jump);
    ASSERT_TRUE(press("Start recording"));
    EXPECT_NE(shown("Pick a pre-recorded dataset:").widget, nullptr)
        << openDialogs().join(", ").toStdString();
    ASSERT_TRUE(press("3 CMJ's"));
    auto& container = app_->registry().get<ForceDataContainer>();
    LiveJumpAnalysisProvider& live = app_->root()->liveJumpAnalysis();
    ASSERT_TRUE(runClockUntil(
        [&] { return !container.loggedSamples().empty() && !container.isLogging(); }, 10s));
    // The analyses run on a worker: the clock moves on only once it has answered.
    for (int step = 0; step < 200 && live.jumpResults().size() != 3; ++step) {
        ASSERT_TRUE(test::waitUntil([&] {
            QCoreApplication::processEvents();
            return !live.isWindowInFlight() && !live.isAnalysingFullDataset();
        }));
        clock_.advance(30ms);
        settle();
    }
    ASSERT_EQ(live.jumpResults().size(), 3u);

    // 5. "View results" opens the jump results page; "Back" returns to the recording page.
    ASSERT_TRUE(press("View results"));
    ASSERT_TRUE(resultsAnalysed());
    ASSERT_TRUE(press("Back"));
    ASSERT_TRUE(runClockUntil([&] { return app_->root()->recordingPage()->isVisible(); }, 5s));

    // 6.–7. "Save data" on the results page opens the saving dialog with its "Cloud", "Excel"
    // and "CSV" tabs; the CSV tab offers "Export CSV".
    ASSERT_TRUE(press("View results"));
    ASSERT_TRUE(resultsAnalysed());
    ASSERT_TRUE(press("Save data"));
    ASSERT_TRUE(runClockUntil([&] { return shown("Cloud").widget != nullptr; }, 5s))
        << openDialogs().join(", ").toStdString();
    for (const char* tab : {"Cloud", "Excel", "CSV"})
        EXPECT_NE(shown(tab).widget, nullptr) << tab;
    ASSERT_TRUE(press("CSV"));
    EXPECT_NE(shown("Export CSV").widget, nullptr);
    saveScreenshot(window.grab(), "app_first_steps_saving");
    app_->dialogHost().closeAllDialogs();
    devices().disconnect();
    runClockUntil([] { return false; }, 20s);
}

}  // namespace
}  // namespace vg
