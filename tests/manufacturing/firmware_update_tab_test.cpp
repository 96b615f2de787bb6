// The service page's firmware tab over the firmware update provider of the firmware rig: the
// device list, blank flashes the tab refuses, the forced update of the chosen entry and the
// status line that follows the provider.
#include "manufacturing/firmware_update_tab.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <functional>

#include "device/ble/simulated_ble_peripheral.h"
#include "device/device_connection_provider.h"
#include "device/firmware/firmware_update_provider.h"
#include "l10n/localization_scope.h"
#include "mfg_services/esp32_programmer_factory.h"
#include "platform/process_runner.h"
#include "platform/tool_locator.h"
#include "support/firmware_rig.h"
#include "support/qt_application.h"
#include "support/running_task.h"
#include "support/tool_standin.h"

namespace vg {
namespace {

using test::FirmwareRig;

const FirmwareOption& firstFor(DeviceType type) {
    for (const FirmwareOption& option : FirmwareUpdateProvider::availableFirmwares()) {
        if (option.isFor(type))
            return option;
    }
    throw std::invalid_argument("no firmware for the type");
}

class FirmwareUpdateTabTest : public testing::Test {
  protected:
    explicit FirmwareUpdateTabTest(
        bool withImages = true,
        test::DeviceLinkRig::Bluetooth bluetooth = test::DeviceLinkRig::Bluetooth::recorded)
        : rig_(bluetooth) {
        test::qtApplication();
        if (withImages)
            rig_.firmware.addWholeCatalogue();
    }

    // The tab, shown, after the ports the test has added.
    FirmwareUpdateTab& open() {
        tab_ = std::make_unique<FirmwareUpdateTab>(FirmwareUpdateTabState::Services{
            *rig_.provider, rig_.link.ports, rig_.link.dialogs, rig_.link.clock});
        tab_->resize(900, 1150);
        QPalette palette = tab_->palette();
        palette.setColor(QPalette::Window, QColor(0x1B, 0x23, 0x2B));
        tab_->setPalette(palette);
        tab_->setAutoFillBackground(true);
        tab_->show();
        return *tab_;
    }

    template <typename T>
    T* child(const char* name) {
        return tab_->findChild<T*>(QString::fromLatin1(name));
    }

    QString status() { return child<QLabel>("firmware_tab_status")->text(); }

    // Connects the device listed at the port; whether it connected.
    bool connectUsbAt(const std::string& port) {
        const auto scan = rig_.link.start(rig_.link.facade->scanForUsbPorts());
        if (!rig_.runUntil([&] { return scan->finished; }))
            return false;
        for (const AvailableUsbDevice& entry : rig_.link.facade->usbProvider().availablePorts()) {
            if (entry.portName() == port) {
                rig_.link.facade->connectToUsb(entry);
                return rig_.runUntil([&] {
                    return rig_.link.facade->isConnected() && !rig_.link.facade->isConnecting();
                });
            }
        }
        return false;
    }

    // Where a control sits in the tab.
    QRect placeOf(const char* name) {
        settle();
        auto* widget = child<QWidget>(name);
        return QRect(widget->mapTo(tab_.get(), QPoint(0, 0)), widget->size());
    }

    // Lets every pending layout request run, nested ones too.
    void settle() {
        for (int level = 0; level < 4; ++level) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }

    void picture(const QString& name) {
        settle();
        QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
        tab_->grab().save(QString::fromUtf8(VG_SCREENSHOT_DIR) + QLatin1Char('/') + name +
                          QStringLiteral(".png"));
    }

    FirmwareRig rig_;
    std::unique_ptr<FirmwareUpdateTab> tab_;
};

TEST_F(FirmwareUpdateTabTest, ListsRecognisedDevicesAndLabelsThoseWithoutSerial) {
    rig_.link.ports.addPort(SerialPortInfo{.name = "COM3", .usbSerial = "PL-R010124-0001"});
    rig_.link.ports.addPort(SerialPortInfo{.name = "COM7", .description = "Stadex"});
    rig_.link.ports.addPort(SerialPortInfo{.name = "COM9", .description = "Some modem"});
    FirmwareUpdateTab& tab = open();
    auto* devices = child<QComboBox>("firmware_tab_device");
    ASSERT_EQ(devices->count(), 2);
    EXPECT_EQ(devices->itemText(0), QStringLiteral("PL-R010124-0001 (Stadex)"));
    EXPECT_EQ(devices->itemText(1), QStringLiteral("COM7 (Stadex - No Serial)"));
    EXPECT_EQ(tab.state().selectedPort(), std::optional<std::string>("COM3"));
    // Ports are listed, but nothing is connected to update.
    EXPECT_EQ(status(), QStringLiteral("Status: Not ready"));
    auto* firmware = child<QComboBox>("firmware_tab_firmware");
    EXPECT_EQ(firmware->count(),
              static_cast<int>(FirmwareUpdateProvider::availableFirmwares().size()));

    QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
    tab.state().chooseFirmware(firstFor(DeviceType::plate));
    QCoreApplication::processEvents();
    EXPECT_EQ(firmware->currentText(), QString::fromStdString(firstFor(DeviceType::plate).name));
    tab.grab().save(QString::fromUtf8(VG_SCREENSHOT_DIR) +
                    QStringLiteral("/firmware_update_tab.png"));
}

TEST_F(FirmwareUpdateTabTest, WithoutDevicesTheListIsDisabledWithItsHint) {
    open();
    auto* devices = child<QComboBox>("firmware_tab_device");
    EXPECT_FALSE(devices->isEnabled());
    EXPECT_EQ(devices->placeholderText(), QStringLiteral("No Orvane devices detected"));
}

TEST_F(FirmwareUpdateTabTest, BlankFlashOfAnUnsupportedEntryFailsAndFreesTheButton) {
    rig_.link.ports.addPort(SerialPortInfo{.name = "COM7", .description = "Adlox"});
    FirmwareUpdateTab& tab = open();
    tab.state().chooseFirmware(firstFor(DeviceType::groin));
    std::vector<QString> shown;
    QObject::connect(&tab.state(), &FirmwareUpdateTabState::changed,
                     [&] { shown.push_back(tab.state().statusText()); });
    child<QPushButton>("firmware_tab_flash_blank")->click();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), QStringLiteral("Flashing blank Stadex..."));
    // The reason alone, without the failure's type word.
    EXPECT_EQ(tab.state().statusText(),
              QStringLiteral("Error: Unsupported device type for blank flashing"));
    EXPECT_TRUE(child<QPushButton>("firmware_tab_flash_blank")->isEnabled());
    EXPECT_TRUE(rig_.link.dialogs.openDialogs().isEmpty());
}

// A blank device flashed from the tab ends on its success text: a Tenvo through a fresh ESP32
// programmer on the chosen port; a Stadex once the blank-device dialog has seen its bridge,
// after the 500-ms settle and the rescan, through the serial bootloader.
TEST_F(FirmwareUpdateTabTest, ABlankDeviceIsFlashedToItsSuccessText) {
    rig_.firmware.addEsp32Companions("tenvo");
    struct Row {
        const char* what;
        DeviceType type;
        const char* flashing;
        const char* success;
    };
    const Row rows[] = {
        {"Tenvo", DeviceType::cable, "Flashing blank Tenvo...", "Successfully flashed Tenvo!"},
        {"Stadex", DeviceType::plate, "Flashing blank Stadex...", "Successfully flashed Stadex!"},
    };
    rig_.link.ports.addPort(SerialPortInfo{.name = "COM5", .description = "Stadex"});
    FirmwareUpdateTab& tab = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::shared_ptr<test::SimulatedDevicePeer> blank;
        if (row.type == DeviceType::plate) {
            auto profile = test::SimulatedDevicePeer::plate();
            profile.inBootloader = true;
            blank = rig_.addUsbDevice(profile, "", "/dev/ttyUSB1", 0x10C4, 0xEA60);
        }
        tab.state().chooseFirmware(firstFor(row.type));
        tab.state().choosePort("COM5");
        std::vector<QString> shown;
        const QMetaObject::Connection watching =
            QObject::connect(&tab.state(), &FirmwareUpdateTabState::changed,
                             [&] { shown.push_back(tab.state().statusText()); });
        const auto flash = rig_.link.start(FirmwareUpdateTabState::flashBlankDevice(&tab.state()));
        if (row.type == DeviceType::plate) {
            // The blank-device dialog waits for the bridge; here it has seen it.
            ASSERT_TRUE(rig_.runUntil([&] { return !rig_.link.dialogs.openDialogs().isEmpty(); }));
            const std::chrono::milliseconds closed = rig_.link.clock.steadyTime();
            rig_.link.dialogs.closeTopDialog(true);
            ASSERT_TRUE(rig_.runUntil([&] { return tab.state().isFlashing(); }));
            EXPECT_GE(rig_.link.clock.steadyTime() - closed, std::chrono::milliseconds(500));
        }
        ASSERT_TRUE(rig_.runUntil([&] { return flash->finished; }));
        QObject::disconnect(watching);
        EXPECT_NE(std::find(shown.begin(), shown.end(), QString::fromLatin1(row.flashing)),
                  shown.end());
        EXPECT_EQ(tab.state().statusText(), QString::fromLatin1(row.success));
        EXPECT_FALSE(tab.state().isFlashing());
        if (blank)
            EXPECT_TRUE(blank->imageCommitted());
        else
            EXPECT_EQ(rig_.programmers.flashes().size(), 1u);
    }
}

// A blank Tenvo flash that fails says so, with the reason the provider gave where it gave one,
// and frees the button: "Flashing blank Tenvo..." does not outlast the flash.
TEST_F(FirmwareUpdateTabTest, AFailedBlankFlashSaysSoAndWhy) {
    rig_.firmware.addEsp32Companions("tenvo");
    rig_.link.ports.addPort(SerialPortInfo{.name = "COM5", .description = "Tenvo"});
    FirmwareUpdateTab& tab = open();
    struct Row {
        const char* what;
        std::function<void(test::RecordingEsp32Programmers::Script&)> script;
        const char* status;
    };
    const Row rows[] = {
        {"the programmer's last status",
         [](auto& script) {
             script.result = false;
             script.statuses = {"Initializing flash process...", "Failed to connect to ESP32"};
         },
         "Error: Failed to flash blank Tenvo: Failed to connect to ESP32"},
        {"no reason",
         [](auto& script) {
             script.result = false;
             script.statuses = {};
         },
         "Error: Failed to flash blank Tenvo"},
        {"a programmer that cannot start",
         [](auto& script) { script.initializeFailure = "esptool not found"; },
         "Error: Failed to flash blank Tenvo: Failed to initialize ESP32 programmer: esptool not "
         "found"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        rig_.programmers.script() = {};
        row.script(rig_.programmers.script());
        tab.state().chooseFirmware(firstFor(DeviceType::cable));
        tab.state().choosePort("COM5");
        std::vector<QString> shown;
        const QMetaObject::Connection watching =
            QObject::connect(&tab.state(), &FirmwareUpdateTabState::changed,
                             [&] { shown.push_back(tab.state().statusText()); });
        const auto flash = rig_.link.start(FirmwareUpdateTabState::flashBlankDevice(&tab.state()));
        ASSERT_TRUE(rig_.runUntil([&] { return flash->finished; }));
        QObject::disconnect(watching);
        EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("Flashing blank Tenvo...")),
                  shown.end());
        EXPECT_EQ(tab.state().statusText(), QString::fromLatin1(row.status));
        EXPECT_EQ(status(), QStringLiteral("Status: ") + QString::fromLatin1(row.status));
        EXPECT_FALSE(tab.state().isFlashing());
        EXPECT_TRUE(child<QPushButton>("firmware_tab_flash_blank")->isEnabled());
    }
    picture(QStringLiteral("firmware_update_tab_blank_flash_failed"));
}

// esptool ends a blank Tenvo flash with exit code 0 without saying that it verified the write:
// the flash stands, and the tab says that it is not verified and why, never that it succeeded.
TEST_F(FirmwareUpdateTabTest, ABlankFlashEsptoolDidNotConfirmIsNotCalledASuccess) {
    QTemporaryDir tools;
    ToolLocatorSettings settings;
    settings.toolsFolder = tools.path();
    const ToolLocator locator(settings, tools.filePath("app"), QStringList{});
    ProcessRunner runner(rig_.link.clock);
    test::ToolStandin esptool(
        locator.inToolsFolder("esp32_programming/" + ToolDescription::executableName("esptool")));
    esptool.script({{{"output",
                      {{{"stdout", "Chip is ESP32-S3\n"}},
                       {{"stdout", "Writing at 0x00010000... (100 %)\n"}},
                       {{"stdout", "Leaving...\n"}}}},
                     {"exitCode", 0}}});
    rig_.useEsp32Programmers(esp32ProgrammerFactory({runner, locator}, rig_.link.ports));
    rig_.firmware.addEsp32Companions("tenvo");
    rig_.link.ports.addPort(SerialPortInfo{.name = "COM5", .description = "Tenvo"});
    FirmwareUpdateTab& tab = open();
    tab.state().chooseFirmware(firstFor(DeviceType::cable));
    tab.state().choosePort("COM5");
    test::RunningTask<void> flash(FirmwareUpdateTabState::flashBlankDevice(&tab.state()));
    ASSERT_TRUE(flash.waitUntilDone());
    ASSERT_EQ(esptool.calls().size(), 1u);
    const QString notVerified = QStringLiteral(
        "Tenvo flashed, not verified: the flashing tool did not report a verified write");
    EXPECT_EQ(tab.state().statusText(), notVerified);
    EXPECT_EQ(status(), QStringLiteral("Status: ") + notVerified);
    EXPECT_FALSE(tab.state().isFlashing());
    for (const QLabel* label : tab.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("Success"), Qt::CaseInsensitive))
            << label->text().toStdString();
    for (const TitledSnackbar& bar : rig_.link.dialogs.snackbars())
        EXPECT_NE(bar.color, snackbar_colors::green) << bar.message.toStdString();
    picture(QStringLiteral("firmware_update_tab_flash_not_verified"));
}

// A result line tells of one device: it stays while that device and port are the ones chosen,
// and gives way to "ready" once another port is chosen, the chosen one goes, or another device
// connects.
TEST_F(FirmwareUpdateTabTest, AnOutcomeIsNotShownForAnotherDeviceOrPort) {
    rig_.firmware.addEsp32Companions("tenvo");
    rig_.link.ports.addPort(SerialPortInfo{.name = "COM5", .description = "Tenvo"});
    rig_.link.ports.addPort(SerialPortInfo{.name = "COM6", .description = "Stadex"});
    FirmwareUpdateTab& tab = open();
    const QString ready = QString::fromLatin1(FirmwareUpdateTabState::readyText);
    const QString flashed = QStringLiteral("Successfully flashed Tenvo!");
    const auto flashTenvo = [&] {
        tab.state().chooseFirmware(firstFor(DeviceType::cable));
        tab.state().choosePort("COM5");
        rig_.run(FirmwareUpdateTabState::flashBlankDevice(&tab.state()));
        EXPECT_EQ(tab.state().statusText(), flashed);
    };

    flashTenvo();
    // A refresh that finds the same port keeps the outcome; the port gives no serial to tell
    // the flashed board from another, so the line says where and when it was reached.
    const QString flashedAt = rig_.link.clock.now().toString(QStringLiteral("HH:mm:ss"));
    rig_.link.advance(std::chrono::seconds(3));
    tab.state().scanForPorts();
    EXPECT_EQ(tab.state().statusText(), flashed + QStringLiteral(" (COM5, %1)").arg(flashedAt));
    tab.state().choosePort("COM6");
    EXPECT_EQ(tab.state().statusText(), ready);

    flashTenvo();
    rig_.link.ports.removePort("COM5");
    tab.state().scanForPorts();
    EXPECT_EQ(tab.state().selectedPort(), std::optional<std::string>("COM6"));
    EXPECT_EQ(tab.state().statusText(), ready);

    // An update's report for the connected device stays while it (or nothing) is connected.
    rig_.link.ports.removePort("COM6");
    auto profile = test::SimulatedDevicePeer::cable();
    rig_.addUsbDevice(profile, "CABLE-R2B1-0125-0042", "/dev/ttyUSB0");
    ASSERT_TRUE(rig_.connectUsb());
    emit rig_.provider->statusReported(QStringLiteral("Firmware update successful"));
    rig_.link.facade->disconnect();
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.state().statusText(), QStringLiteral("Firmware update successful"));
    rig_.link.ports.removePort("/dev/ttyUSB0");
    rig_.addUsbDevice(profile, "CABLE-R2B1-0125-0043", "/dev/ttyUSB1");
    ASSERT_TRUE(rig_.connectUsb());
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.state().statusText(), ready);
    EXPECT_EQ(status(), QStringLiteral("Status: ") + ready);
    picture(QStringLiteral("firmware_update_tab_other_device"));
}

// A blank flash's outcome tells of the board that was at the port: once "Refresh ports" finds
// another board there (another USB serial, or the port gone meanwhile) the line is ready again.
// Two boards that give no USB serial look alike: the line then says at which port and when it
// was reached, so it never reads as the new board's outcome.
TEST_F(FirmwareUpdateTabTest, ABlankFlashOutcomeIsNotShownForTheNextBoardOnItsPort) {
    rig_.firmware.addEsp32Companions("tenvo");
    const std::string port = "/dev/ttyUSB0";
    const QString ready = QString::fromLatin1(FirmwareUpdateTabState::readyText);
    const QString flashed = QStringLiteral("Successfully flashed Tenvo!");
    const auto board = [&](std::optional<std::string> usbSerial) {
        return SerialPortInfo{.name = port, .description = "Tenvo", .usbSerial = usbSerial};
    };
    struct Row {
        const char* what;
        std::optional<std::string> flashedSerial;
        // The board at the port at each refresh after the flash; none while unplugged.
        std::vector<std::optional<SerialPortInfo>> refreshes;
        bool stamped;
        bool ready;
    };
    const Row rows[] = {
        {"the same board again", "5A7C1", {board("5A7C1")}, false, false},
        {"another board's serial", "5A7C1", {board("9F3E2")}, false, true},
        {"a board that now gives a serial", std::nullopt, {board("9F3E2")}, false, true},
        {"the port missing in between",
         std::nullopt,
         {std::nullopt, board(std::nullopt)},
         false,
         true},
        {"two boards without a serial", std::nullopt, {board(std::nullopt)}, true, false},
    };
    FirmwareUpdateTab* tab = nullptr;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        rig_.link.ports.removePort(port);
        rig_.link.ports.addPort(board(row.flashedSerial));
        tab_.reset();
        tab = &open();
        ASSERT_TRUE(rig_.runUntil([&] { return !tab->state().devices().empty(); }));
        tab->state().chooseFirmware(firstFor(DeviceType::cable));
        ASSERT_EQ(tab->state().selectedPort(), std::optional(port));
        child<QPushButton>("firmware_tab_flash_blank")->click();
        ASSERT_TRUE(rig_.runUntil([&] { return !tab->state().isFlashing(); }));
        ASSERT_EQ(status(), QStringLiteral("Status: ") + flashed);
        const QString flashedAt = rig_.link.clock.now().toString(QStringLiteral("HH:mm:ss"));

        for (const std::optional<SerialPortInfo>& plugged : row.refreshes) {
            rig_.link.ports.removePort(port);
            if (plugged)
                rig_.link.ports.addPort(*plugged);
            rig_.link.advance(std::chrono::seconds(40));
            child<QPushButton>("firmware_tab_refresh")->click();
            ASSERT_TRUE(rig_.runUntil([&] { return !tab->state().isScanning(); }));
        }
        const QString expected =
            row.ready ? ready
            : row.stamped
                ? flashed + QStringLiteral(" (%1, %2)").arg(QString::fromStdString(port), flashedAt)
                : flashed;
        EXPECT_EQ(tab->state().statusText().toStdString(), expected.toStdString());
        // The ready line reads "Not ready" here: nothing is connected to update.
        if (!row.ready)
            EXPECT_EQ(status().toStdString(), "Status: " + expected.toStdString());
        if (row.stamped)
            picture(QStringLiteral("firmware_update_tab_outcome_of_earlier_board"));
    }
}

// Plugs a Tenvo at the port; one without a USB serial is known by its port's product name.
std::shared_ptr<test::SimulatedDevicePeer> plugTenvo(FirmwareRig& rig, const std::string& port,
                                                     std::optional<std::string> usbSerial,
                                                     bool inBootloader = false) {
    auto profile = test::SimulatedDevicePeer::cable();
    profile.firmware = {9, 0, 0};
    profile.inBootloader = inBootloader;
    auto peer = std::make_shared<test::SimulatedDevicePeer>(rig.link.clock, profile);
    rig.link.ports.addPort(SerialPortInfo{.name = port,
                                          .description = "Tenvo",
                                          .usbVendorId = 0x0403,
                                          .usbProductId = 0x6015,
                                          .usbProduct = "Tenvo",
                                          .usbSerial = std::move(usbSerial)},
                           peer);
    return peer;
}

// Start Update on a board whose port reports no USB serial: nothing tells it from the next
// such board, so its outcome (and its error) is not shown once another connection begins.
TEST_F(FirmwareUpdateTabTest, AnUpdateOutcomeIsNotShownForTheNextBoardWithoutASerial) {
    const QString ready = QString::fromLatin1(FirmwareUpdateTabState::readyText);
    struct Row {
        const char* what;
        bool fails;
        const char* shown;
    };
    const Row rows[] = {
        {"a successful update", false, "Firmware update successful"},
        {"a failed update", true, nullptr},
    };
    rig_.firmware.addWholeCatalogue();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        rig_.link.ports.removePort("/dev/ttyUSB0");
        auto first = plugTenvo(rig_, "/dev/ttyUSB0", std::nullopt);
        if (row.fails)
            first->setBootloaderReply(test::SimulatedDevicePeer::BootloaderReply::none, 4);
        tab_.reset();
        FirmwareUpdateTab& tab = open();
        ASSERT_TRUE(rig_.connectUsb());
        tab.state().chooseFirmware(firstFor(DeviceType::cable));
        QCoreApplication::processEvents();
        child<QPushButton>("firmware_tab_start")->click();
        ASSERT_TRUE(rig_.runUntil([&] { return rig_.provider->isBusy(); }));
        ASSERT_TRUE(rig_.runUntil([&] { return !rig_.provider->isBusy(); }));
        ASSERT_FALSE(rig_.link.facade->isConnected());
        settle();
        if (row.shown)
            EXPECT_EQ(tab.state().statusText(), QString::fromLatin1(row.shown));
        EXPECT_EQ(child<QLabel>("firmware_tab_error")->isVisible(), row.fails);

        rig_.link.ports.removePort("/dev/ttyUSB0");
        plugTenvo(rig_, "/dev/ttyUSB0", std::nullopt);
        ASSERT_TRUE(rig_.connectUsb());
        settle();
        EXPECT_EQ(tab.state().statusText(), ready);
        EXPECT_EQ(status(), QStringLiteral("Status: ") + ready);
        EXPECT_FALSE(child<QLabel>("firmware_tab_error")->isVisible());
        EXPECT_FALSE(rig_.provider->error());
        if (row.fails)
            picture(QStringLiteral("firmware_update_tab_next_board_after_failed_update"));
        rig_.link.facade->disconnect();
        QCoreApplication::processEvents();
    }
}

// Force Update goes to whichever board waits in its bootloader, never to the device the
// application had connected: its outcome is not shown when that device connects again, nor
// for the next board at the flashed port. A next board that gives no USB serial cannot be told
// from the flashed one: the line then names the flashed port and the time, whichever port is
// chosen in the list. The error of a failed attempt goes with its board.
TEST_F(FirmwareUpdateTabTest, AForcedUpdateOutcomeStaysWithTheBoardItReached) {
    const QString ready = QString::fromLatin1(FirmwareUpdateTabState::readyText);
    const QString success = QStringLiteral("Firmware update successful");
    enum class Next {
        earlierDeviceReconnects,
        boardWithSerialAtPort,
        boardWithoutSerialAtPort,
        boardWithoutSerialConnects
    };
    struct Row {
        const char* what;
        bool fails;
        Next next;
        bool stamped;
    };
    const Row rows[] = {
        {"the earlier device reconnects", false, Next::earlierDeviceReconnects, false},
        {"a board with a serial at the port", false, Next::boardWithSerialAtPort, false},
        {"a board without a serial at the port", false, Next::boardWithoutSerialAtPort, true},
        // Neither the flashed board nor this one gives a serial: a place-holder names no board.
        {"a board without a serial connects at the port", false, Next::boardWithoutSerialConnects,
         false},
        {"failed, the earlier device reconnects", true, Next::earlierDeviceReconnects, false},
        {"failed, a board with a serial at the port", true, Next::boardWithSerialAtPort, false},
    };
    rig_.firmware.addWholeCatalogue();
    const std::string earlierPort = "/dev/ttyUSB0";
    const std::string bootloaderPort = "/dev/ttyUSB1";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        rig_.link.ports.removePort(earlierPort);
        rig_.link.ports.removePort(bootloaderPort);
        // The board in its bootloader is listed first, so the update goes there.
        auto waiting = plugTenvo(rig_, bootloaderPort, std::nullopt, true);
        plugTenvo(rig_, earlierPort, "CABLE-R2B1-0125-0042");
        tab_.reset();
        FirmwareUpdateTab& tab = open();
        ASSERT_TRUE(connectUsbAt(earlierPort));
        if (row.fails)
            waiting->setBootloaderReply(test::SimulatedDevicePeer::BootloaderReply::none, 4);
        child<QPushButton>("firmware_tab_refresh")->click();
        ASSERT_TRUE(rig_.runUntil([&] { return !tab.state().isScanning(); }));
        tab.state().choosePort(earlierPort);
        tab.state().chooseFirmware(firstFor(DeviceType::cable));
        child<QPushButton>("firmware_tab_force")->click();
        ASSERT_TRUE(rig_.runUntil([&] { return rig_.provider->isBusy(); }));
        ASSERT_TRUE(rig_.runUntil([&] { return !rig_.provider->isBusy(); }));
        settle();
        EXPECT_EQ(waiting->imageCommitted(), !row.fails);
        EXPECT_EQ(rig_.provider->flashedPort(), std::optional(bootloaderPort));
        if (!row.fails)
            EXPECT_EQ(tab.state().statusText(), success);
        EXPECT_EQ(child<QLabel>("firmware_tab_error")->isVisible(), row.fails);
        const QString flashedAt = rig_.link.clock.now().toString(QStringLiteral("HH:mm:ss"));

        rig_.link.advance(std::chrono::seconds(30));
        if (row.next == Next::earlierDeviceReconnects) {
            // Only the earlier device is left to connect to.
            ASSERT_TRUE(connectUsbAt(earlierPort));
        } else if (row.next == Next::boardWithoutSerialConnects) {
            rig_.link.ports.removePort(bootloaderPort);
            plugTenvo(rig_, bootloaderPort, std::nullopt);
            ASSERT_TRUE(connectUsbAt(bootloaderPort));
        } else {
            rig_.link.ports.removePort(bootloaderPort);
            plugTenvo(rig_, bootloaderPort,
                      row.next == Next::boardWithSerialAtPort
                          ? std::optional<std::string>("CABLE-R2B1-0125-0043")
                          : std::nullopt);
            child<QPushButton>("firmware_tab_refresh")->click();
            ASSERT_TRUE(rig_.runUntil([&] { return !tab.state().isScanning(); }));
        }
        settle();
        const QString expected =
            row.stamped ? success + QStringLiteral(" (%1, %2)")
                                        .arg(QString::fromStdString(bootloaderPort), flashedAt)
                        : ready;
        EXPECT_EQ(tab.state().statusText().toStdString(), expected.toStdString());
        EXPECT_FALSE(child<QLabel>("firmware_tab_error")->isVisible());
        EXPECT_FALSE(rig_.provider->error());
        if (row.stamped)
            picture(QStringLiteral("firmware_update_tab_forced_update_of_earlier_board"));
        rig_.link.facade->disconnect();
        QCoreApplication::processEvents();
    }
}

// Force Update reaches whichever board waits in its bootloader, whatever the last listing showed
// at its port: once the port is known the ports are read again, so the outcome is not taken for
// the named board that was listed there before an unnamed one was swapped in, and the list
// shows what the port holds now.
TEST_F(FirmwareUpdateTabTest, AForcedUpdateIsHeldAgainstTheBoardNowAtThePort) {
    const std::string port = "/dev/ttyUSB1";
    const std::string named = "CABLE-R2B1-0125-0042";
    plugTenvo(rig_, port, named);
    FirmwareUpdateTab& tab = open();
    child<QPushButton>("firmware_tab_refresh")->click();
    ASSERT_TRUE(rig_.runUntil([&] { return !tab.state().isScanning(); }));
    ASSERT_EQ(listedAt(tab.state().devices(), port)->serialNumber(), named);

    rig_.link.ports.removePort(port);
    auto waiting = plugTenvo(rig_, port, std::nullopt, true);
    tab.state().chooseFirmware(firstFor(DeviceType::cable));
    child<QPushButton>("firmware_tab_force")->click();
    ASSERT_TRUE(rig_.runUntil([&] { return rig_.provider->isBusy(); }));
    ASSERT_TRUE(rig_.runUntil([&] { return !rig_.provider->isBusy(); }));
    settle();
    ASSERT_TRUE(waiting->imageCommitted());
    ASSERT_EQ(rig_.provider->flashedPort(), std::optional(port));
    EXPECT_EQ(tab.state().statusText().toStdString(), "Firmware update successful");
    const std::optional<AvailableUsbDevice> nowListed = listedAt(tab.state().devices(), port);
    ASSERT_TRUE(nowListed);
    EXPECT_FALSE(nowListed->hasSerialNumber());
    EXPECT_EQ(child<QComboBox>("firmware_tab_device")->currentText(),
              QString::fromStdString(port) + QStringLiteral(" (Tenvo - No Serial)"));

    // The named board, never updated, connects at another port.
    plugTenvo(rig_, "/dev/ttyUSB2", named);
    ASSERT_TRUE(connectUsbAt("/dev/ttyUSB2"));
    settle();
    EXPECT_EQ(tab.state().statusText().toStdString(), FirmwareUpdateTabState::readyText);
    EXPECT_EQ(status().toStdString(), "Status: Ready to update firmware");
    picture(QStringLiteral("firmware_update_tab_named_board_after_forced_update"));
}

// An STM32 flash goes to the first board waiting in its bootloader, wherever the list's choice
// stands: the line names the port that was flashed.
TEST_F(FirmwareUpdateTabTest, ABlankStm32FlashNamesThePortItFlashed) {
    rig_.link.ports.addPort(SerialPortInfo{.name = "COM5", .description = "Stadex"});
    auto profile = test::SimulatedDevicePeer::plate();
    profile.inBootloader = true;
    auto blank = rig_.addUsbDevice(profile, "", "COM7", 0x10C4, 0xEA60);
    FirmwareUpdateTab& tab = open();
    tab.state().chooseFirmware(firstFor(DeviceType::plate));
    tab.state().choosePort("COM5");
    const auto flash = rig_.link.start(FirmwareUpdateTabState::flashBlankDevice(&tab.state()));
    ASSERT_TRUE(rig_.runUntil([&] { return !rig_.link.dialogs.openDialogs().isEmpty(); }));
    rig_.link.dialogs.closeTopDialog(true);
    ASSERT_TRUE(rig_.runUntil([&] { return flash->finished; }));
    ASSERT_TRUE(blank->imageCommitted());
    ASSERT_EQ(tab.state().selectedPort(), std::optional<std::string>("COM5"));
    const QString flashedAt = rig_.link.clock.now().toString(QStringLiteral("HH:mm:ss"));
    rig_.link.advance(std::chrono::seconds(3));
    tab.state().scanForPorts();
    EXPECT_EQ(tab.state().statusText(),
              QStringLiteral("Successfully flashed Stadex! (COM7, %1)").arg(flashedAt));
    picture(QStringLiteral("firmware_update_tab_stm32_flash_port"));
}

TEST_F(FirmwareUpdateTabTest, BlankFlashWithoutPortOrFirmwareIsRefused) {
    FirmwareUpdateTab& tab = open();
    child<QPushButton>("firmware_tab_flash_blank")->click();
    ASSERT_FALSE(rig_.link.dialogs.snackbars().empty());
    EXPECT_EQ(rig_.link.dialogs.snackbars().back().message,
              QStringLiteral("Please select a port and firmware version"));
    EXPECT_EQ(tab.state().statusText(), QStringLiteral("Ready to update firmware"));
}

// The forced update sends the image the provider holds: it must be the chosen entry's, not
// one prepared earlier for another device.
TEST_F(FirmwareUpdateTabTest, ForceUpdatePreparesTheChosenEntryFirst) {
    FirmwareUpdateTab& tab = open();
    child<QPushButton>("firmware_tab_force")->click();
    ASSERT_FALSE(rig_.link.dialogs.snackbars().empty());
    EXPECT_EQ(rig_.link.dialogs.snackbars().back().message,
              QStringLiteral("No firmware option selected"));
    EXPECT_FALSE(rig_.provider->firmwareFilePath().has_value());

    ASSERT_TRUE(rig_.provider->setFirmwareReady(firstFor(DeviceType::cable)));
    const FirmwareOption& adlox = firstFor(DeviceType::groin);
    tab.state().chooseFirmware(adlox);
    rig_.run(FirmwareUpdateTabState::forceUpdate(&tab.state()));
    ASSERT_TRUE(rig_.provider->firmwareFilePath().has_value());
    EXPECT_TRUE(rig_.provider->firmwareFilePath()->endsWith(
        QFileInfo(QString::fromStdString(adlox.assetPath)).fileName()));
    // An Adlox entry uploads at once: no bootloader dialog.
    EXPECT_TRUE(rig_.link.dialogs.openDialogs().isEmpty());
}

TEST_F(FirmwareUpdateTabTest, StatusFollowsTheProviderForTheTabsLife) {
    FirmwareUpdateTab& tab = open();
    emit rig_.provider->statusReported(QStringLiteral("Uploading block 3"));
    EXPECT_EQ(status(), QStringLiteral("Status: Uploading block 3"));
    emit rig_.provider->statusReported(QStringLiteral("Upload complete"));
    EXPECT_EQ(tab.state().statusText(), QStringLiteral("Upload complete"));
    tab_.reset();
    // Reports after the tab has gone reach nothing.
    emit rig_.provider->statusReported(QStringLiteral("late"));
}

// With nothing connected "Start Update" cannot work: it is disabled and the card says why; a
// connected device enables it and the line empties without moving anything.
TEST_F(FirmwareUpdateTabTest, StartUpdateNeedsAConnectedDeviceAndSaysSo) {
    open();
    auto* start = child<QPushButton>("firmware_tab_start");
    auto* hint = child<QLabel>("firmware_tab_update_hint");
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(hint->text(), QStringLiteral("No device connected"));
    EXPECT_EQ(status(), QStringLiteral("Status: Not ready"));
    const QRect flashBlank = placeOf("firmware_tab_flash_blank");
    picture(QStringLiteral("firmware_update_tab_no_device"));

    auto profile = test::SimulatedDevicePeer::cable();
    rig_.addUsbDevice(profile, "CABLE-R2B1-0125-0042");
    ASSERT_TRUE(rig_.connectUsb());
    QCoreApplication::processEvents();
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(hint->text().isEmpty());
    EXPECT_EQ(status(), QStringLiteral("Status: Ready to update firmware"));
    EXPECT_EQ(placeOf("firmware_tab_flash_blank"), flashBlank);
    picture(QStringLiteral("firmware_update_tab_device_connected"));

    // A simulated device has no link to update over.
    rig_.link.facade->disconnect();
    rig_.link.connectSimulated("Tenvo");
    QCoreApplication::processEvents();
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(hint->text(),
              QStringLiteral("Firmware update requires either a USB or BLE connection"));
}

// Choosing a version shows its note below the choice; nothing below moves.
TEST_F(FirmwareUpdateTabTest, ChoosingAVersionKeepsTheButtonsInPlace) {
    open();
    QCoreApplication::processEvents();
    const char* buttons[] = {"firmware_tab_start", "firmware_tab_force", "firmware_tab_refresh",
                             "firmware_tab_flash_blank"};
    std::vector<QRect> before;
    for (const char* name : buttons)
        before.push_back(placeOf(name));
    for (DeviceType type : {DeviceType::plate, DeviceType::bleHub, DeviceType::cable}) {
        const FirmwareOption& option = type == DeviceType::bleHub
                                           ? FirmwareUpdateProvider::availableFirmwares().front()
                                           : firstFor(type);
        SCOPED_TRACE(option.name);
        tab_->state().chooseFirmware(option);
        QCoreApplication::processEvents();
        EXPECT_EQ(child<QLabel>("firmware_tab_note")->text(),
                  QString::fromStdString(option.description));
        for (std::size_t i = 0; i < std::size(buttons); ++i)
            EXPECT_EQ(placeOf(buttons[i]), before[i]) << buttons[i];
    }
}

// "Refresh ports" shows that it ran: a ring while the system is asked, then what it found with
// the time, also when that is nothing again.
TEST_F(FirmwareUpdateTabTest, RefreshPortsShowsARingThenWhatItFoundAndWhen) {
    FirmwareUpdateTab& tab = open();
    auto* refresh = child<QPushButton>("firmware_tab_refresh");
    auto* ring = child<QWidget>("firmware_tab_refresh_ring");
    auto* outcome = child<QLabel>("firmware_tab_scan_outcome");
    ASSERT_NE(ring, nullptr);
    const QString first = outcome->text();
    EXPECT_TRUE(first.startsWith(QStringLiteral("No USB device found ("))) << first.toStdString();
    const QRect place = placeOf("firmware_tab_refresh");

    rig_.link.advance(std::chrono::seconds(5));
    refresh->click();
    EXPECT_TRUE(tab.state().isScanning());
    EXPECT_TRUE(ring->isVisible());
    EXPECT_FALSE(refresh->isEnabled());
    // Pictured at once: letting events run would let the scan end.
    tab_->grab().save(QString::fromUtf8(VG_SCREENSHOT_DIR) +
                      QStringLiteral("/firmware_update_tab_scanning.png"));
    EXPECT_TRUE(tab.state().isScanning());
    EXPECT_EQ(QRect(refresh->mapTo(tab_.get(), QPoint(0, 0)), refresh->size()), place);
    ASSERT_TRUE(rig_.runUntil([&] { return !tab.state().isScanning(); }, std::chrono::seconds(5)));
    EXPECT_FALSE(ring->isVisible());
    EXPECT_TRUE(refresh->isEnabled());
    const QString time = rig_.link.clock.now().toString(QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(outcome->text(), QStringLiteral("No USB device found (%1)").arg(time));
    EXPECT_NE(outcome->text(), first);

    rig_.link.ports.addPort(SerialPortInfo{.name = "COM7", .description = "Stadex"});
    refresh->click();
    ASSERT_TRUE(rig_.runUntil([&] { return !tab.state().isScanning(); }, std::chrono::seconds(5)));
    EXPECT_EQ(child<QComboBox>("firmware_tab_device")->count(), 1);
    // A port that reports no serial is named by its port, never by the "?" that holds its place.
    EXPECT_EQ(outcome->text(),
              QStringLiteral("Found: COM7 (%1)")
                  .arg(rig_.link.clock.now().toString(QStringLiteral("HH:mm:ss"))));
}

// The firmware tab over the real Bluetooth link and the simulated central.
class FirmwareUpdateTabOverBluetoothTest : public FirmwareUpdateTabTest {
  protected:
    FirmwareUpdateTabOverBluetoothTest()
        : FirmwareUpdateTabTest(true, test::DeviceLinkRig::Bluetooth::simulated) {}
};

// A flash reaches a board that no connection read. A device connected throughout says nothing
// of that board: the scans of the link and the signal reads of a Bluetooth device leave the
// flash's line and its red error as they are. A device that connects since ends both.
TEST_F(FirmwareUpdateTabOverBluetoothTest, AFlashsOutcomeStaysWhileADeviceIsConnectedThroughout) {
    enum class Link { usb, bluetooth };
    const struct Row {
        const char* what;
        Link link;
    } rows[] = {{"a Tenvo over USB", Link::usb}, {"a Tenvo over Bluetooth", Link::bluetooth}};
    const QString ready = QString::fromLatin1(FirmwareUpdateTabState::readyText);
    // A port the blank-device list offers, with no board in its bootloader anywhere.
    rig_.link.ports.addPort(SerialPortInfo{.name = "COM5", .description = "Stadex"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        rig_.link.ports.removePort("/dev/ttyUSB0");
        rig_.link.ports.removePort("/dev/ttyUSB2");
        if (row.link == Link::usb) {
            plugTenvo(rig_, "/dev/ttyUSB0", "CABLE-R2B1-0125-0042");
            ASSERT_TRUE(connectUsbAt("/dev/ttyUSB0"));
        } else {
            auto peripheral = std::make_shared<SimulatedBlePeripheral>(
                rig_.link.clock, SimulatedBlePeripheral::cable());
            peripheral->setLoad(0.0, 0.0);
            rig_.link.central->addPeripheral(peripheral);
            ASSERT_TRUE(rig_.link.connectBluetooth(peripheral));
        }
        tab_.reset();
        FirmwareUpdateTab& tab = open();
        tab.state().chooseFirmware(firstFor(DeviceType::plate));
        const auto flash = rig_.link.start(FirmwareUpdateTabState::flashBlankDevice(&tab.state()));
        ASSERT_TRUE(rig_.runUntil([&] { return !rig_.link.dialogs.openDialogs().isEmpty(); }));
        rig_.link.dialogs.closeTopDialog(true);
        ASSERT_TRUE(rig_.runUntil([&] { return flash->finished; }));
        settle();
        const QString failed = tab.state().statusText();
        EXPECT_TRUE(failed.startsWith(QStringLiteral("Error: Failed to flash blank Stadex")))
            << failed.toStdString();
        ASSERT_TRUE(rig_.provider->error());
        ASSERT_TRUE(child<QLabel>("firmware_tab_error")->isVisible());
        ASSERT_TRUE(rig_.link.facade->isConnected());

        int linkChanges = 0;
        const QMetaObject::Connection counting = QObject::connect(
            rig_.link.facade.get(), &DeviceConnectionProvider::changed, [&] { ++linkChanges; });
        const auto scan = rig_.link.start(rig_.link.facade->scanForUsbPorts());
        ASSERT_TRUE(rig_.runUntil([&] { return scan->finished; }));
        // Long enough for the Bluetooth link to read the signal strength a few times.
        rig_.runUntil([] { return false; }, std::chrono::seconds(10));
        QObject::disconnect(counting);
        settle();
        EXPECT_GT(linkChanges, 0);
        EXPECT_EQ(tab.state().statusText().toStdString(), failed.toStdString());
        EXPECT_TRUE(child<QLabel>("firmware_tab_error")->isVisible());
        EXPECT_TRUE(rig_.provider->error());
        if (row.link == Link::bluetooth)
            picture(QStringLiteral("firmware_update_tab_flash_error_device_connected"));

        // Another device connects.
        rig_.link.facade->disconnect();
        QCoreApplication::processEvents();
        plugTenvo(rig_, "/dev/ttyUSB2", "CABLE-R2B1-0125-0043");
        ASSERT_TRUE(connectUsbAt("/dev/ttyUSB2"));
        settle();
        EXPECT_EQ(tab.state().statusText().toStdString(), ready.toStdString());
        EXPECT_FALSE(child<QLabel>("firmware_tab_error")->isVisible());
        EXPECT_FALSE(rig_.provider->error());
        rig_.link.facade->disconnect();
        QCoreApplication::processEvents();
    }
}

// Without installed images nothing can be chosen, and the choice says where they go; with an
// image straight in the folder (outside the catalogue's layout) the same.
class FirmwareUpdateTabWithoutImagesTest : public FirmwareUpdateTabTest {
  protected:
    FirmwareUpdateTabWithoutImagesTest() : FirmwareUpdateTabTest(false) {}
};

TEST_F(FirmwareUpdateTabWithoutImagesTest, TheChoiceSaysNoImagesAreInstalledAndWhereTheyGo) {
    rig_.firmware.add("assets/firmware/stadex_stm32_v180.bin", 1000);
    open();
    auto* firmware = child<QComboBox>("firmware_tab_firmware");
    auto* model = qobject_cast<QStandardItemModel*>(firmware->model());
    ASSERT_NE(model, nullptr);
    for (int row = 0; row < model->rowCount(); ++row)
        EXPECT_FALSE(model->item(row)->isEnabled()) << row;
    const QString note = child<QLabel>("firmware_tab_note")->text();
    EXPECT_EQ(note, rig_.provider->images().noImagesText());
    EXPECT_TRUE(note.contains(QDir::toNativeSeparators(rig_.firmware.path())));
    EXPECT_TRUE(note.contains(QStringLiteral("stadex/")));
    picture(QStringLiteral("firmware_update_tab_no_images"));

    // One image in its place: that entry alone can be chosen, and the note goes.
    rig_.firmware.add("assets/firmware/stadex/stadex_stm32_v180.bin", 1000);
    tab_->state().chooseFirmware(std::nullopt);
    QCoreApplication::processEvents();
    int enabled = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        enabled += model->item(row)->isEnabled() ? 1 : 0;
    EXPECT_EQ(enabled, 1);
    EXPECT_TRUE(child<QLabel>("firmware_tab_note")->text().isEmpty());
}

}  // namespace
}  // namespace vg
