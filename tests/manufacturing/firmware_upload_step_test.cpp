// The workflow's firmware upload step over the firmware rig's provider (recording ESP32
// programmers, stand-in images): the newest firmware per type, the port lists of both roads,
// an ESP32 flash that succeeds and one that fails into the error dialog.
#include "manufacturing/firmware_upload_step.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>

#include "core/debug_log.h"
#include "device/firmware/firmware_update_provider.h"
#include "manufacturing/scan_outcome_line.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "mfg_services/in_memory_cloud_functions.h"
#include "support/firmware_rig.h"
#include "support/qt_application.h"

namespace vg {
namespace {

using test::FirmwareRig;

// Shares one rig, one workflow and one in-memory cloud per test. The step itself is built by
// open(), not here, so a test can first add ports or script the programmers and then see what the
// step makes of them.
class FirmwareUploadStepTest : public testing::Test {
  protected:
    // Qt widgets need an application object, so it is fetched before a test can open the step. The
    // images are installed here for the whole fixture; a test that wants none brings a rig of its
    // own.
    FirmwareUploadStepTest() {
        test::qtApplication();
        rig_.firmware.addWholeCatalogue();
        rig_.firmware.addEsp32Companions("tenvo");
        rig_.firmware.addEsp32Companions("vg_wireless");
    }

    // The type goes into the workflow before the step is built, so the first port list is already
    // that of the right road. A second call replaces the step, and references or child pointers
    // taken from the earlier one are then dangling.
    FirmwareUploadStep& open(DeviceType type) {
        workflow_.setDeviceType(type);
        step_ = std::make_unique<FirmwareUploadStep>(FirmwareUploadStepState::Services{
            *rig_.provider, workflow_, rig_.link.ports, rig_.link.dialogs, rig_.link.clock});
        step_->resize(900, 1000);
        // The dark background serves the screenshots; no check reads a colour.
        QPalette palette = step_->palette();
        palette.setColor(QPalette::Window, QColor(0x1B, 0x23, 0x2B));
        step_->setPalette(palette);
        step_->setAutoFillBackground(true);
        // A child widget counts as visible only while its ancestors are shown, so the later
        // isVisible() check on the progress bar depends on this call.
        step_->show();
        return *step_;
    }

    // Searches the whole widget tree of the current step by object name and type, and gives null
    // when nothing matches. It needs open() to have run, because step_ is empty until then.
    template <typename T>
    T* child(const char* name) {
        return step_->findChild<T*>(QString::fromLatin1(name));
    }

    // Pending layout and paint events are handled first, so the picture shows the state just
    // checked. The folder is created with its parents when absent, and the result of saving is not
    // part of the test.
    void screenshot(const QString& name) {
        QCoreApplication::processEvents();
        QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
        step_->grab().save(QString::fromUtf8(VG_SCREENSHOT_DIR) + QLatin1Char('/') + name +
                           QStringLiteral(".png"));
    }

    // The order of these members matters: calibration_ refers to cloud_ and the rig's clock, and
    // workflow_ refers to calibration_. step_ comes last, so it is destroyed first, while the
    // services it was given still exist.
    FirmwareRig rig_;
    test::InMemoryCloudFunctions cloud_;
    CalibrationService calibration_{cloud_, rig_.link.clock};
    DeviceManufacturingWorkflowProvider workflow_{calibration_};
    std::unique_ptr<FirmwareUploadStep> step_;
};

TEST(FirmwareUploadStepLatest, TheNewestCatalogueEntryPerDeviceType) {
    // These are the versions the catalogue is expected to yield as its newest, so a newer
    // catalogue entry for a type means a new number here. A foreign device and an absent type both
    // yield no firmware.
    const std::vector<std::pair<std::optional<DeviceType>, std::optional<std::string>>> cases = {
        {DeviceType::plate, "1.8.0"},  {DeviceType::groin, "6.0.0"},
        {DeviceType::nordic, "6.0.0"}, {DeviceType::cable, "12.0.0"},
        {DeviceType::bleHub, "1.5.0"}, {DeviceType::notOurDevice, std::nullopt},
        {std::nullopt, std::nullopt}};
    for (const auto& [type, version] : cases) {
        const auto latest = FirmwareUploadStepState::latestFirmwareFor(type);
        // Both sides are made optional strings, so a type without firmware compares equal to
        // nullopt and latest is not dereferenced when it is empty.
        EXPECT_EQ(latest ? std::optional(latest->version.versionString()) : std::nullopt, version)
            << FirmwareUploadStepState::deviceTypeText(type).toStdString();
    }
    EXPECT_EQ(FirmwareUploadStepState::deviceTypeText(DeviceType::bleHub),
              QStringLiteral("Wireless Module (ESP32)"));
    EXPECT_EQ(FirmwareUploadStepState::deviceTypeText(DeviceType::notOurDevice),
              QStringLiteral("Not our device (STM32)"));
    EXPECT_EQ(FirmwareUploadStepState::deviceTypeText(std::nullopt),
              QStringLiteral("Not selected"));
}

TEST_F(FirmwareUploadStepTest, WithoutPortsEachRoadHasItsHintAndNoFlash) {
#ifdef Q_OS_WIN
    // The ESP32 road's hint uses the platform's own word for a port, so the expected text is
    // chosen at compile time.
    const char* noPorts = "No COM ports detected";
#else
    const char* noPorts = "No serial ports detected";
#endif
    // Both pairs deduce to DeviceType and const char*, which gives the braced list a single
    // element type. No port is added in this test, so each pass sees an empty list.
    for (const auto& [type, hint] : {std::pair{DeviceType::plate, "No Orvane devices detected"},
                                     std::pair{DeviceType::cable, noPorts}}) {
        open(type);
        EXPECT_EQ(child<QComboBox>("firmware_upload_port")->placeholderText(),
                  QString::fromLatin1(hint));
        EXPECT_FALSE(child<QPushButton>("firmware_upload_flash")->isEnabled());
    }
}

TEST_F(FirmwareUploadStepTest, UnrecognisedPortsAreOfferedOnTheEsp32RoadOnly) {
    // COM5 has a vendor id but nothing that names it as one of our devices, while COM7 below is
    // described as a Stadex. The plate road must list only the second, the cable road both.
    rig_.link.ports.addPort(
        SerialPortInfo{.name = "COM5", .description = "USB serial", .usbVendorId = 0x1A86});
    rig_.link.ports.addPort(
        SerialPortInfo{.name = "COM7", .description = "Stadex", .usbSerial = "?"});
    open(DeviceType::plate);
    auto* ports = child<QComboBox>("firmware_upload_port");
    ASSERT_EQ(ports->count(), 1);
    EXPECT_EQ(ports->itemText(0), QStringLiteral("COM7 (Stadex)"));
    EXPECT_EQ(child<QLabel>("firmware_upload_type")->text(), QStringLiteral("Stadex (STM32)"));
    EXPECT_EQ(child<QLabel>("firmware_upload_serial")->text(), QStringLiteral("Not set"));
    // The label shows the bare file name: section with -1 keeps what follows the last slash, so
    // "a/b/c.bin" becomes "c.bin". Taking the expectation from the catalogue keeps it right when
    // the newest plate image changes.
    EXPECT_EQ(child<QLabel>("firmware_upload_file")->text(),
              QString::fromStdString(
                  FirmwareUploadStepState::latestFirmwareFor(DeviceType::plate)->assetPath)
                  .section(QLatin1Char('/'), -1));
    screenshot(QStringLiteral("firmware_upload_step_stadex"));

    open(DeviceType::cable);
    // The combo box is looked up again because open() destroyed the step that owned the previous
    // one.
    ports = child<QComboBox>("firmware_upload_port");
    ASSERT_EQ(ports->count(), 2);
    EXPECT_EQ(ports->itemText(0), QStringLiteral("COM5"));
    // Nobody picked a port: the first in the list is chosen by itself, and that is enough to
    // enable the flash.
    EXPECT_EQ(child<QLabel>("firmware_upload_chosen")->text(), QStringLiteral("COM5"));
    EXPECT_TRUE(child<QPushButton>("firmware_upload_flash")->isEnabled());
}

// With no USB bridge connected, the computer's own serial port is neither offered nor chosen,
// on either road; "Refresh ports" is seen to run ("No USB device found" with its time).
TEST_F(FirmwareUploadStepTest, WithoutABridgeNothingIsChosenAndTheRefreshSaysSo) {
    // This port carries no USB ids at all, unlike COM5 in the other tests, which is offered on the
    // ESP32 road by its vendor id.
    rig_.link.ports.addPort(SerialPortInfo{.name = "/dev/ttyS0"});
    for (DeviceType type : {DeviceType::cable, DeviceType::plate}) {
        open(type);
        EXPECT_EQ(child<QComboBox>("firmware_upload_port")->count(), 0);
        EXPECT_EQ(child<QLabel>("firmware_upload_chosen")->text(), QStringLiteral("Not selected"));
        EXPECT_FALSE(child<QPushButton>("firmware_upload_flash")->isEnabled());
        auto* outcome = step_->findChild<ScanOutcomeLine*>("firmware_upload_scan_outcome");
        ASSERT_NE(outcome, nullptr);
        // Moving the clock before the click gives the refresh a time of its own, so a line left
        // over from opening the step would show a time three seconds older and fail the
        // comparison.
        rig_.link.clock.advance(std::chrono::seconds(3));
        child<QPushButton>("firmware_upload_refresh")->click();
        EXPECT_EQ(outcome->text(), QStringLiteral("No USB device found (") +
                                       rig_.link.clock.now().toString("HH:mm:ss") + ")");
    }
    screenshot(QStringLiteral("firmware_upload_step_no_bridge"));
}

// With an empty firmware folder the step says so where the firmware is chosen, names no file
// as if it were there, and offers no flash.
TEST_F(FirmwareUploadStepTest, WithoutInstalledImagesTheStepSaysWhereTheyGo) {
    FirmwareRig bare;
    // A usable port is present on purpose. With images installed the same port enables the flash,
    // so here the missing images alone keep it off.
    rig_.link.ports.addPort(
        SerialPortInfo{.name = "COM5", .description = "USB serial", .usbVendorId = 0x1A86});
    workflow_.setDeviceType(DeviceType::cable);
    // Built by hand because open() would pass rig_'s provider, which has the images. Only the
    // provider comes from the bare rig; ports, dialogs and clock stay those of rig_.
    step_ = std::make_unique<FirmwareUploadStep>(FirmwareUploadStepState::Services{
        *bare.provider, workflow_, rig_.link.ports, rig_.link.dialogs, rig_.link.clock});
    step_->resize(900, 1000);
    QPalette palette = step_->palette();
    palette.setColor(QPalette::Window, QColor(0x1B, 0x23, 0x2B));
    step_->setPalette(palette);
    step_->setAutoFillBackground(true);
    step_->show();
    const QString noImages = bare.provider->images().noImagesText();
    EXPECT_EQ(child<QLabel>("firmware_upload_status")->text(), noImages);
    EXPECT_EQ(child<QLabel>("firmware_upload_file")->text(), QStringLiteral("Not installed"));
    EXPECT_FALSE(child<QPushButton>("firmware_upload_flash")->isEnabled());
    screenshot(QStringLiteral("firmware_upload_step_no_images"));
}

// The ports are read when the step is shown and again on "Refresh ports": a plate plugged in
// afterwards appears only then, and an unplugged chosen port gives way to the first left.
TEST_F(FirmwareUploadStepTest, RefreshPortsReadsThePortsAgain) {
    rig_.link.ports.addPort(
        SerialPortInfo{.name = "COM7", .description = "Stadex", .usbSerial = "?"});
    open(DeviceType::plate);
    auto* ports = child<QComboBox>("firmware_upload_port");
    auto* refresh = child<QPushButton>("firmware_upload_refresh");
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->toolTip(), QStringLiteral("Refresh ports"));
    ASSERT_EQ(ports->count(), 1);

    rig_.link.ports.addPort(
        SerialPortInfo{.name = "COM9", .description = "Stadex", .usbSerial = "?"});
    EXPECT_EQ(ports->count(), 1) << "the list is read again only when asked";
    refresh->click();
    ASSERT_EQ(ports->count(), 2);
    EXPECT_EQ(ports->itemText(1), QStringLiteral("COM9 (Stadex)"));
    // A refresh keeps a choice that is still plugged in: the list has grown from COM7 to COM7 and
    // COM9, and COM7 stays chosen.
    EXPECT_EQ(child<QLabel>("firmware_upload_chosen")->text(), QStringLiteral("COM7"));

    rig_.link.ports.removePort("COM7");
    refresh->click();
    ASSERT_EQ(ports->count(), 1);
    EXPECT_EQ(child<QLabel>("firmware_upload_chosen")->text(), QStringLiteral("COM9"));
}

TEST_F(FirmwareUploadStepTest, AnEsp32FlashRecordsTheUploadAndOffersAReflash) {
    rig_.link.ports.addPort(
        SerialPortInfo{.name = "COM5", .description = "USB serial", .usbVendorId = 0x1A86});
    FirmwareUploadStep& step = open(DeviceType::cable);
    auto* flash = child<QPushButton>("firmware_upload_flash");
    // The layout has to settle before the button's position is measured, or the comparison at the
    // end would start from a wrong value.
    QCoreApplication::processEvents();
    const int flashTop = flash->mapTo(step_.get(), QPoint(0, 0)).y();
    // Set to true beforehand so that the clearing at the start of an upload can be seen. The
    // connection is made afterwards, which keeps this change out of the recorded values.
    workflow_.setFirmwareUploaded(true);
    std::vector<bool> recorded;
    QObject::connect(&workflow_, &DeviceManufacturingWorkflowProvider::changed,
                     [&] { recorded.push_back(workflow_.firmwareUploaded()); });
    DebugLog::Capture log;
    rig_.run(FirmwareUploadStepState::uploadFirmware(&step.state()));
    // Each line carries the step's component once.
    std::vector<std::string> stepLines;
    for (const std::string& line : log.lines()) {
        if (line.find("FirmwareUploadStep") != std::string::npos)
            stepLines.push_back(line);
    }
    // Comparing the whole list checks the wording, the order and that the step logged nothing
    // more.
    EXPECT_EQ(stepLines, (std::vector<std::string>{
                             "[FirmwareUploadStep] Starting ESP32 device flash on port: COM5",
                             "[FirmwareUploadStep] ESP32 flash result: true",
                             "[FirmwareUploadStep] Firmware upload successful"}));
    ASSERT_EQ(rig_.programmers.flashes().size(), 1u);
    EXPECT_EQ(rig_.programmers.flashes().front().port, "COM5");
    // Starting again clears the flag first.
    ASSERT_FALSE(recorded.empty());
    // The flag runs from true to false to true: the first recorded change is the clearing, and the
    // value read at the end is the successful upload.
    EXPECT_FALSE(recorded.front());
    EXPECT_TRUE(workflow_.firmwareUploaded());
    EXPECT_EQ(step.state().statusText(),
              QStringLiteral("Firmware uploaded! Please disconnect and reconnect the device to "
                             "boot normally."));
    EXPECT_EQ(child<QPushButton>("firmware_upload_flash")->text(),
              QStringLiteral("⟳ Reflash Firmware"));
    EXPECT_TRUE(child<QProgressBar>("firmware_upload_progress")->isVisible());
    // The progress bar came without moving the button.
    QCoreApplication::processEvents();
    EXPECT_EQ(flash->mapTo(step_.get(), QPoint(0, 0)).y(), flashTop);
    screenshot(QStringLiteral("firmware_upload_step_uploaded"));
}

// The provider's reports reach the status line while the step lives, not only a stream
// taken when it opened.
TEST_F(FirmwareUploadStepTest, TheStatusFollowsTheProvidersReports) {
    FirmwareUploadStep& step = open(DeviceType::plate);
    // The signal is emitted straight from the test with no upload running. The label is checked
    // without processing events, so the report has to arrive within the emit itself.
    emit rig_.provider->statusReported(QStringLiteral("Writing block 7"));
    EXPECT_EQ(child<QLabel>("firmware_upload_status")->text(), QStringLiteral("Writing block 7"));
    EXPECT_EQ(step.state().statusText(), QStringLiteral("Writing block 7"));
}

TEST_F(FirmwareUploadStepTest, AFailedFlashShowsTheErrorDialogAndKeepsTheButtonUntilItCloses) {
    rig_.link.ports.addPort(
        SerialPortInfo{.name = "COM5", .description = "USB serial", .usbVendorId = 0x1A86});
    rig_.programmers.script().result = false;
    FirmwareUploadStep& step = open(DeviceType::cable);
    // Started rather than run to its end, because the upload stays suspended while its error
    // dialog is open and the test has to look at that state.
    auto task = rig_.link.start(FirmwareUploadStepState::uploadFirmware(&step.state()));
    ASSERT_TRUE(rig_.runUntil(
        [&] { return rig_.link.dialogs.openDialogs().contains("firmware_upload_error"); }));
    EXPECT_EQ(step.state().statusText(),
              QStringLiteral("Firmware upload failed - check console for details"));
    // The flash counts as running until the dialog is closed, although the programmer has already
    // failed and the status line says so.
    EXPECT_TRUE(step.state().isFlashing());
    EXPECT_FALSE(workflow_.firmwareUploaded());
    rig_.link.dialogs.closeTopDialog(false);
    // Closing the dialog lets the upload finish; the flashing state ends only once the rig has run
    // the rest of it, after which the button allows another try.
    ASSERT_TRUE(rig_.runUntil([&] { return !step.state().isFlashing(); }));
    EXPECT_TRUE(child<QPushButton>("firmware_upload_flash")->isEnabled());
}

}  // namespace
}  // namespace vg
