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

#include "device/firmware/firmware_update_provider.h"
#include "l10n/localization_scope.h"
#include "support/firmware_rig.h"
#include "support/qt_application.h"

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
    FirmwareUpdateTabTest() {
        test::qtApplication();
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
    EXPECT_EQ(status(), QStringLiteral("Status: Ready to update firmware"));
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
    EXPECT_EQ(tab.state().statusText(),
              QStringLiteral("Error: Exception: Unsupported device type for blank flashing"));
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

}  // namespace
}  // namespace vg
