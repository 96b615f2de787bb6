// The manufacturing workflow as the administrator's menu opens it, against vg-cloud with the
// demo seed, on simulated serial ports and with stand-ins of the ESP32 tools.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/app_root.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "app_cloud_fixture.h"
#include "manufacturing/device_manufacturing_workflow_dialog.h"
#include "manufacturing/device_selection_step.h"
#include "manufacturing/kept_serial_notices.h"
#include "manufacturing/navigation_buttons.h"
#include "manufacturing/serial_number_step.h"
#include "manufacturing/serial_number_step_state.h"
#include "manufacturing/step_content.h"
#include "manufacturing/stepper_sidebar.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "mfg_services/manufacturing_tools.h"
#include "mfg_services/serial_record_keeper.h"
#include "platform/preferences_store.h"
#include "shell/burger_menu.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "support/simulated_serial_port.h"
#include "support/tool_standin.h"
#include "vg-cloud/registry_table.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

class ManufacturingWiringTest : public test::AppCloudTest {
  protected:
    // The ESP32 tools where the workflow looks for them, and a Python that runs the NVS
    // scripts to their success for `serial`.
    AppOptions benchOptions() {
        AppOptions options = cloudOptions();
        const QString tools = bench_.filePath(QStringLiteral("tools"));
        options.settings.toolsFolder = tools;
        const QString esp32 = tools + QStringLiteral("/esp32_programming");
        esptool_ = std::make_unique<test::ToolStandin>(esp32 + QStringLiteral("/esptool"));
        for (const char* name : {"flash_nvs_standalone.py", "verify_nvs.py"}) {
            QFile script(esp32 + QLatin1Char('/') + QLatin1String(name));
            if (script.open(QIODevice::WriteOnly))
                script.write("# stand-in script\n");
        }
        python_ =
            std::make_unique<test::ToolStandin>(bench_.filePath(QStringLiteral("system/python3")));
        options.settings
            .toolPaths[QString::fromStdString(ManufacturingTools::python().settingKey)] =
            python_->path();
        // Two bridges, listed out of text order.
        ports_->addPort({"/dev/ttyUSB9", "Tenvo", 0x10C4, 0xEA60, "Tenvo", "0001"});
        ports_->addPort({"/dev/ttyUSB10", "Tenvo", 0x10C4, 0xEA60, "Tenvo", "0002"});
        options.serialPorts = ports_;
        return options;
    }

    void scriptPython(const std::string& serial) const {
        python_->script(nlohmann::json::array(
            {{{"whenArgs", {"flash_nvs_standalone.py"}},
              {"output",
               {{{"stdout", "Generating NVS partition\nBinary created\nSUCCESS!\n"}},
                {{"file", "nvs_partition.bin"}, {"text", "image"}}}}},
             {{"whenArgs", {"verify_nvs.py"}},
              {"output",
               {{{"stdout", "manufacturer = \"Vigrant\"\nserial_string = \"" + serial +
                                "\"\nAll expected entries found and verified!\n"}}}}}}));
    }

    // Lets the workflow's own steps run, the clock moving in small steps.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            clock_.advance(50ms);
            QCoreApplication::processEvents();
        }
    }

    DeviceManufacturingWorkflowDialog* workflow() const {
        return app_->window().findChild<DeviceManufacturingWorkflowDialog*>();
    }

    template <typename Screen>
    Screen* screen() const {
        DeviceManufacturingWorkflowDialog* dialog = workflow();
        return dialog != nullptr ? qobject_cast<Screen*>(dialog->content()->screen()) : nullptr;
    }

    void next() {
        QTest::mouseClick(workflow()->navigation()->nextButton(), Qt::LeftButton);
        settle();
    }

    // The administrator signed in (unless the application runs already), the workflow opened
    // from the menu with a Tenvo chosen, on its serial-number step.
    void openSerialStepForATenvo(bool start = true) {
        if (start) {
            startApp(benchOptions());
            signIn(QStringLiteral("admin@vigrant.example"), QStringLiteral("admin-demo"));
        }
        QAction* entry = app_->root()->recordingPage()->appBar()->menu()->entry(
            QStringLiteral("menu_manufacturing"));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        ASSERT_TRUE(test::waitUntil([&] {
            QCoreApplication::processEvents();
            return screen<DeviceSelectionStep>() != nullptr;
        }));
        settle();
        QTest::mouseClick(screen<DeviceSelectionStep>()->card(QStringLiteral("Tenvo")),
                          Qt::LeftButton);
        settle();
        ASSERT_EQ(workflow()->workflow().deviceType(), DeviceType::cable);
        next();  // the bootloader step, not for a Tenvo
        next();
        ASSERT_NE(screen<SerialNumberStep>(), nullptr);
    }

    QTemporaryDir bench_;
    std::shared_ptr<test::SimulatedSerialPortEnumerator> ports_ =
        std::make_shared<test::SimulatedSerialPortEnumerator>();
    std::unique_ptr<test::ToolStandin> esptool_;
    std::unique_ptr<test::ToolStandin> python_;
};

// Reaching the serial-number step, nothing pressed: the ports are listed in text order with
// the first chosen, the recent box holds the registry's rows of the device, and a Tenvo is
// programmed and recorded under the signed-in administrator's address.
TEST_F(ManufacturingWiringTest, TheSerialStepStartsItsWorkWhenReachedAndRecordsTheAdministrator) {
    ASSERT_NO_FATAL_FAILURE(openSerialStepForATenvo());
    SerialNumberStep* step = screen<SerialNumberStep>();
    ASSERT_NE(step, nullptr);
    SerialNumberStepState& state = step->state();
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return !state.isScanning() && !state.isLoadingRecent() && !state.recent().empty();
    }));
    EXPECT_EQ(state.ports(), (QStringList{"/dev/ttyUSB10", "/dev/ttyUSB9"}));
    EXPECT_EQ(state.selectedPort(), QStringLiteral("/dev/ttyUSB10"));
    ASSERT_EQ(state.recent().size(), 1u);
    EXPECT_EQ(state.recent()[0].serialNumber, "CABLE-R6B1-0125-0011");

    QTest::mouseClick(step->findChild<QPushButton*>(QStringLiteral("serial_step_generate")),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return workflow()->workflow().serialNumber().value_or("").size() > 0;
    }));
    const std::string serial = *workflow()->workflow().serialNumber();
    // Generated is not written: the sidebar does not call the step completed yet.
    EXPECT_FALSE(workflow()->sidebar()->item(ManufacturingStep::serialNumber)->isCompleted());
    scriptPython(serial);
    const qsizetype logged = cloud_.requestLog().size();
    QTest::mouseClick(step->findChild<QPushButton*>(QStringLiteral("serial_step_program")),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            settle();
            return cloud_.server().registry().hasSerialNumber(QString::fromStdString(serial)) &&
                   !state.isProgramming();
        },
        60s));
    EXPECT_FALSE(workflow()->workflow().errorMessage())
        << workflow()->workflow().errorMessage().value_or("");
    // What the application sent, before vg-cloud files it under the caller.
    QStringList sent;
    const QJsonArray requests = cloud_.requestLog();
    for (qsizetype i = logged; i < requests.size(); ++i) {
        const QJsonObject data =
            requests[i][QStringLiteral("body")][QStringLiteral("data")].toObject();
        if (requests[i][QStringLiteral("path")].toString().endsWith("record_serial_number"))
            sent << data[QStringLiteral("serial_number")].toString() + " by " +
                        data[QStringLiteral("user_email")].toString();
    }
    EXPECT_EQ(sent, QStringList{QString::fromStdString(serial) + " by admin@vigrant.example"});
    EXPECT_TRUE(workflow()->sidebar()->item(ManufacturingStep::serialNumber)->isCompleted());
    saveScreenshot(app_->window().grab(), "app_workflow_serial_programmed");
    app_->dialogHost().closeAllDialogs();
    settle();
}

// A serial generated, Next pressed and the step reached again through Previous: the step
// shows the serial the workflow holds, and Program Device & Save writes and records it.
TEST_F(ManufacturingWiringTest, TheSerialStepReachedAgainKeepsTheSerialTheWorkflowHolds) {
    ASSERT_NO_FATAL_FAILURE(openSerialStepForATenvo());
    QTest::mouseClick(
        screen<SerialNumberStep>()->findChild<QPushButton*>(QStringLiteral("serial_step_generate")),
        Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return workflow()->workflow().serialNumber().value_or("").size() > 0;
    }));
    const std::string serial = *workflow()->workflow().serialNumber();
    ASSERT_TRUE(workflow()->navigation()->nextButton()->isEnabled());
    next();
    ASSERT_EQ(screen<SerialNumberStep>(), nullptr);
    QTest::mouseClick(workflow()->navigation()->backButton(), Qt::LeftButton);
    settle();
    SerialNumberStep* step = screen<SerialNumberStep>();
    ASSERT_NE(step, nullptr);
    SerialNumberStepState& state = step->state();
    EXPECT_EQ(state.serialText().toStdString(), serial);
    auto* field = step->findChild<QLineEdit*>(QStringLiteral("serial_step_serial"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text().toStdString(), serial);

    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return !state.isScanning() && state.selectedPort().has_value();
    }));
    scriptPython(serial);
    QTest::mouseClick(step->findChild<QPushButton*>(QStringLiteral("serial_step_program")),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            settle();
            return cloud_.server().registry().hasSerialNumber(QString::fromStdString(serial)) &&
                   !state.isProgramming();
        },
        60s))
        << workflow()->workflow().errorMessage().value_or("");
    EXPECT_FALSE(workflow()->workflow().errorMessage())
        << workflow()->workflow().errorMessage().value_or("");
    app_->dialogHost().closeAllDialogs();
    settle();
}

// A Tenvo's serial written while the registry cannot record it: the step says so, and the
// record outlives the workflow. Opened again for the next device, the workflow proposes no
// serial until the registry has recorded the first one, and then the one after it.
TEST_F(ManufacturingWiringTest, ASerialWrittenWithoutItsRecordIsRecordedBeforeTheNextOne) {
    ASSERT_NO_FATAL_FAILURE(openSerialStepForATenvo());
    SerialNumberStep* step = screen<SerialNumberStep>();
    QTest::mouseClick(step->findChild<QPushButton*>(QStringLiteral("serial_step_generate")),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return workflow()->workflow().serialNumber().value_or("").size() > 0;
    }));
    const std::string serial = *workflow()->workflow().serialNumber();
    scriptPython(serial);
    cloud_.addFault({{"path", "record_serial_number"},
                     {"status", 503},
                     {"body", QJsonObject{{"error", "registry offline"}}}});
    QTest::mouseClick(step->findChild<QPushButton*>(QStringLiteral("serial_step_program")),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            settle();
            return workflow()->workflow().errorMessage().has_value() &&
                   !step->state().isProgramming();
        },
        60s));
    EXPECT_EQ(*workflow()->workflow().errorMessage(),
              "Serial number " + serial +
                  " programmed, not recorded: Exception: registry offline. It is recorded before "
                  "the next serial number is made.");
    app_->dialogHost().closeAllDialogs();
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return workflow() == nullptr;
    }));

    // The next device, the registry still offline: nothing is proposed, and the step says why.
    ASSERT_NO_FATAL_FAILURE(openSerialStepForATenvo(false));
    step = screen<SerialNumberStep>();
    QTest::mouseClick(step->findChild<QPushButton*>(QStringLiteral("serial_step_generate")),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return workflow()->workflow().errorMessage().has_value();
    }));
    EXPECT_TRUE(QString::fromStdString(*workflow()->workflow().errorMessage())
                    .startsWith(QString::fromStdString("Serial number " + serial +
                                                       " is in a device but not recorded")));
    EXPECT_TRUE(step->state().serialText().isEmpty());

    cloud_.clearFaults();
    QTest::mouseClick(step->findChild<QPushButton*>(QStringLiteral("serial_step_generate")),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return !step->state().serialText().isEmpty();
    }));
    EXPECT_TRUE(cloud_.server().registry().hasSerialNumber(QString::fromStdString(serial)));
    EXPECT_NE(step->state().serialText().toStdString(), serial);
    app_->dialogHost().closeAllDialogs();
    settle();
}

// The preferences file cannot be read (a folder in its place): the application runs on a store
// that keeps nothing, so the serials written into devices and waiting for their record are
// unknown. The serial step proposes no serial and writes none typed in, each time saying why,
// and nothing reaches a device or the registry.
TEST_F(ManufacturingWiringTest, UnreadablePreferencesStopEverySerialAndTheStepSaysWhy) {
    const QString file = QDir(preferences_.path()).filePath(PreferencesStore::fileName);
    ASSERT_TRUE(QDir().mkpath(file));
    ASSERT_NO_FATAL_FAILURE(openSerialStepForATenvo());
    SerialNumberStep* step = screen<SerialNumberStep>();
    SerialNumberStepState& state = step->state();
    const std::string why =
        "The serial numbers written into devices and waiting for their record cannot be read: " +
        QDir::toNativeSeparators(file).toStdString() +
        " could not be read. No serial number is proposed or written until Vigrant can read that "
        "file; start Vigrant again once it is repaired.";
    const auto saysWhy = [&] {
        settle();
        return workflow()->workflow().errorMessage() == why && !state.isProgramming();
    };
    const auto recordsAsked = [&] {
        int asked = 0;
        for (const QJsonValue& request : cloud_.requestLog())
            asked += request[QStringLiteral("path")].toString().endsWith("record_serial_number");
        return asked;
    };

    QTest::mouseClick(step->findChild<QPushButton*>(QStringLiteral("serial_step_generate")),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(saysWhy)) << workflow()->workflow().errorMessage().value_or("");
    EXPECT_TRUE(state.serialText().isEmpty()) << state.serialText().toStdString();
    // The notice that the settings are not kept has gone; the step's reason stays.
    clock_.advance(Application::settingsNotKeptNoticeDuration);
    settle();
    EXPECT_EQ(workflow()->workflow().errorMessage(), why);
    saveScreenshot(app_->window().grab(), "app_workflow_serial_preferences_unreadable");

    const std::string typed = "CABLE-R6B1-0125-0042";
    auto* field = step->findChild<QLineEdit*>(QStringLiteral("serial_step_serial"));
    ASSERT_NE(field, nullptr);
    field->setText(QString::fromStdString(typed));
    emit field->textEdited(field->text());
    workflow()->workflow().setError(std::nullopt);
    QTest::mouseClick(step->findChild<QPushButton*>(QStringLiteral("serial_step_program")),
                      Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(saysWhy)) << workflow()->workflow().errorMessage().value_or("");
    EXPECT_TRUE(esptool_->calls().empty());
    EXPECT_TRUE(python_->calls().empty());
    EXPECT_EQ(recordsAsked(), 0);
    EXPECT_FALSE(cloud_.server().registry().hasSerialNumber(QString::fromStdString(typed)));

    // A record asked for all the same (a write begun before the refusal) keeps it standing.
    SerialRecordKeeper& keeper = app_->registry().get<SerialRecordKeeper>();
    test::RunningTask<SerialRecordKeeper::Result> recorded(keeper.recordWritten(
        SerialRecordKeeper::recordOf(typed, DeviceType::cable, std::nullopt, {})));
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return recorded.isDone();
    }));
    EXPECT_EQ(KeptSerialNotices::whyNoSerialIsWritten(keeper), why);
    app_->dialogHost().closeAllDialogs();
    settle();
}

}  // namespace
}  // namespace vg
