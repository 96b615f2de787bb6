// The application menu as the root view wires it, pressed in the assembled application against
// vg-cloud: every service entry of an administrator opens its screen.
#include <QFileDialog>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>

#include <QLabel>
#include <QPushButton>
#include "account/force_update_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "app_cloud_fixture.h"
#include "device/device_connection_provider.h"
#include "device/firmware/firmware_dialogs.h"
#include "device/simulated_device_provider.h"
#include "manufacturing/accessory_label_dialog.h"
#include "manufacturing/device_manufacturing_workflow_dialog.h"
#include "manufacturing/firmware_update_page.h"
#include "shell/analysis_type_header.h"
#include "shell/burger_menu.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "shell/update_required.h"
#include "vg-cloud/data_tree.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Drives the assembled application against a cloud server run by the test. One test signs in as an
// administrator, connects a simulated device, then triggers menu entries in turn and waits for the
// screen belonging to each. The other stores a version record before start-up and checks that the
// recording page gives way to the update screen. The first relies on a shared clean-up between
// entries, so that a screen left open cannot pass for the next one.
class MenuWiringTest : public test::AppCloudTest {
  protected:
    BurgerMenu& menu() { return *app_->root()->recordingPage()->appBar()->menu(); }

    void closeEverything() {
        app_->dialogHost().closeAllDialogs();
        for (auto* dialog : app_->window().findChildren<QFileDialog*>())
            dialog->reject();
        // Pages are popped from the top until only the bottom one is left: with three pages, index
        // 2 goes, then index 1. Removing a widget from the stack does not delete it, hence the
        // deleteLater.
        QStackedWidget* pages = app_->window().pageStack();
        while (pages->count() > 1) {
            QWidget* top = pages->widget(pages->count() - 1);
            pages->removeWidget(top);
            top->deleteLater();
        }
        QCoreApplication::processEvents();
    }
};

TEST_F(MenuWiringTest, EveryServiceEntryOfAnAdministratorOpensItsScreen) {
    startApp(cloudOptions());
    signIn(QStringLiteral("admin@vigrant.example"), QStringLiteral("admin-demo"));
    ASSERT_TRUE(app_->registry().get<OrganisationProvider>().isAdmin());
    // The firmware dialog is for the connected device.
    auto& devices = app_->registry().get<DeviceConnectionProvider>();
    // If no entry has this name, nothing connects and the wait below fails.
    for (const AvailableSimulatedDevice& entry : SimulatedDeviceProvider::availableDevices())
        if (entry.name() == "Stadex")
            devices.connectToSimDevice(entry);
    ASSERT_TRUE(test::waitUntil([&] {
        clock_.advance(10ms);
        return devices.isConnected();
    }));
    // Clears whatever signing in or connecting may have opened, so that the first row starts from
    // the bottom page.
    closeEverything();

    // The returned check captures the name by value, since it runs after this call has returned,
    // and reads the open dialogs afresh at each poll.
    const auto dialogOpen = [this](const char* name) {
        return [this, name] {
            return app_->dialogHost().openDialogs().contains(QString::fromLatin1(name));
        };
    };
    struct Row {
        const char* entry;
        std::function<bool()> opened;
    };
    const Row rows[] = {
        {"menu_manufacturing", dialogOpen(DeviceManufacturingWorkflowDialog::dialogName)},
        {"menu_accessory_labels", dialogOpen(AccessoryLabelDialog::dialogName)},
        {"menu_firmware_page",
         [this] {
             return qobject_cast<FirmwareUpdatePage*>(
                        app_->window().pageStack()->currentWidget()) != nullptr;
         }},
        {"menu_firmware_dialog", dialogOpen(firmware_dialogs::firmwareUpdate)},
        {"menu_test_label",
         [this] {
             auto* dialog =
                 app_->window().findChild<QFileDialog*>(QStringLiteral("save_file_dialog"));
             // Visibility is checked too, because a rejected dialog can still exist as a hidden
             // child of the window.
             return dialog != nullptr && dialog->isVisible();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        QAction* entry = menu().entry(QString::fromLatin1(row.entry));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        // An entry that opens nothing is reported without ending the loop, so the remaining rows
        // still run; a missing or disabled entry ends the test.
        EXPECT_TRUE(test::waitUntil(row.opened))
            << app_->dialogHost().openDialogs().join(", ").toStdString();
        closeEverything();
    }
    devices.disconnect();
    // Moves the test clock well past the disconnect, so that work timed within those 20 seconds
    // falls due before the test ends.
    clock_.advance(20s);
    QCoreApplication::processEvents();
}

TEST_F(MenuWiringTest, AVersionRecordThatRequiresAnUpdateReplacesTheRecordingPagesBody) {
    // Required, but recommended no newer: the screen alone, without the update message.
    const QJsonObject record{{"windows_recommended_version", "0.0.1"},
                             {"windows_required_version", "99.0.0"},
                             {"linux_recommended_version", "0.0.1"},
                             {"linux_required_version", "99.0.0"}};
    // Stored before start-up, so the record is already there when the application asks for it.
    cloud_.server().tree().write({QStringLiteral("vigrant_versions"), QStringLiteral("vigrant_2")},
                                 record);
    AppOptions options = cloudOptions();
    options.settings.downloadPage = QStringLiteral("https://maker.example/downloads/");
    startApp(std::move(options));
    ForceUpdateProvider& versions = app_->root()->forceUpdate();
    ASSERT_TRUE(test::waitUntil([&] { return versions.isInitialized(); }));
    QCoreApplication::processEvents();
    RecordingPage* page = app_->root()->recordingPage();
    // Fatal on failure, as the lines below use the update screen.
    ASSERT_TRUE(page->showsUpdateScreen());
    // The message names the recommended version, 0.0.1, not the required 99.0.0.
    EXPECT_TRUE(page->updateScreen()->message()->text().contains("(0.0.1)"))
        << page->updateScreen()->message()->text().toStdString();
    EXPECT_FALSE(page->tabs()->isVisible());
    saveScreenshot(app_->window().grab(), "app_update_required");
    // Update now opens the maker's download page.
    const auto opened = launcher_.urls.size();
    QTest::mouseClick(page->updateScreen()->updateButton(), Qt::LeftButton);
    EXPECT_EQ(launcher_.urls.size(), opened + 1);
}

}  // namespace
}  // namespace vg
