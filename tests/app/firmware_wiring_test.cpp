// Firmware updates and device manufacturing as start-up wires them: one firmware update
// provider whose USB uploader is the registry's, the after-connection prompts, the firmware
// dialogs in the window's host, blank ESP32 flashes through esptool in the tools folder beside
// the executable, and the manufacturing cloud services over the application's session.
#include <QDir>

#include "app/app_root.h"
#include "app/service_registry.h"
#include "app_test_fixture.h"
#include "device/firmware/after_connection_dialog_manager.h"
#include "device/firmware/firmware_dialogs.h"
#include "device/firmware/firmware_update_provider.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/manufacturing_tools.h"
#include "mfg_services/serial_number_service.h"
#include "support/firmware_images.h"
#include "support/running_task.h"
#include "support/tool_standin.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// The name must match an entry exactly. An unknown name throws, so a renamed firmware ends the
// test with that name in the message instead of flashing another image.
const FirmwareOption& firmwareNamed(const std::string& name) {
    for (const FirmwareOption& entry : FirmwareUpdateProvider::availableFirmwares()) {
        if (entry.name == name)
            return entry;
    }
    throw std::invalid_argument("No firmware " + name);
}

class FirmwareWiringTest : public test::AppTest {
  protected:
    AppOptions withFirmware() {
        // The local variable hides the fixture's method of the same name, even in its own
        // initialiser, so the call needs this->.
        AppOptions options = this->options();
        options.settings.firmwareFolder = firmware_.path();
        return options;
    }

    // Goes through app_, so it and provider() may be called only after startApp.
    ServiceRegistry& registry() { return app_->registry(); }
    FirmwareUpdateProvider& provider() { return registry().get<FirmwareUpdateProvider>(); }

    // Processes events until the task has ended. The clock stands still: what these tasks
    // wait for is real (a child process, a reply), and moving the clock while they wait would
    // let their time limits fire before a loaded machine has started the process.
    template <typename T>
    bool finish(test::RunningTask<T>& task) {
        // True means that the task has ended, not that it succeeded: the tests below also get true
        // for tasks that failed, and then read errorText().
        return task.waitUntilDone();
    }

    test::FirmwareFolder firmware_;
};

TEST_F(FirmwareWiringTest, OneProviderServesTheRegistryTheUploaderSlotAndTheDialogs) {
    startApp(withFirmware());
    FirmwareUpdateProvider& firmware = provider();
    // Compares addresses: an equal but separate uploader would fail here.
    EXPECT_EQ(&registry().get<UsbFirmwareUploader>(), &firmware.usbUploader());
    // The test never asks for the manager itself. isCreated only reports, so the manager must
    // already exist as a result of starting the application and fetching the provider.
    EXPECT_TRUE(registry().isCreated<AfterConnectionDialogManager>());
    EXPECT_EQ(firmware.images().folder(), firmware_.path());
    EXPECT_FALSE(firmware.isBusy());
    for (const char* name :
         {firmware_dialogs::firmwareUpdate, firmware_dialogs::useUsbForFirmwareUpdate})
        EXPECT_TRUE(app_->dialogHost().isRegistered(QString::fromLatin1(name))) << name;
}

TEST_F(FirmwareWiringTest, ABlankEsp32IsFlashedByEsptoolInTheToolsFolderBesideTheExecutable) {
    // The preferences folder plays the part of the executable's folder in these tests.
    const QString esp32Folder = QDir(preferences_.path()).filePath("tools/esp32_programming");
    test::ToolStandin esptool(esp32Folder + "/esptool");
    esptool.script({{{"output",
                      {{{"stdout", "Chip is ESP32-S3\n"}},
                       {{"stdout", "Writing at 0x00010000... (100 %)\nHash of data verified.\n"}},
                       {{"stdout", "Hard resetting via RTS pin...\n"}}}}}});
    const FirmwareOption& v12 = firmwareNamed("Tenvo Firmware v12");
    firmware_.add(v12.assetPath, 5000);
    firmware_.addEsp32Companions("tenvo");
    startApp(withFirmware());

    test::RunningTask<bool> flash(provider().flashBlankEsp32("/dev/ttyACM3", v12));
    ASSERT_TRUE(finish(flash));
    EXPECT_TRUE(flash.value()) << flash.errorText();
    // An assertion, not an expectation, because the next lines index the first call.
    ASSERT_EQ(esptool.calls().size(), 1u);
    const QStringList args = esptool.calls()[0].args;
    // Only the leading connection options are compared as a block; the arguments between them and
    // the final pair are left unchecked.
    EXPECT_EQ(args.mid(0, 6),
              (QStringList{"-b", "460800", "--chip", "esp32s3", "--port", "/dev/ttyACM3"}));
    // esptool takes pairs of address and file, so the last two arguments are one pair: the v12
    // image, written at 0x10000 (65536), the address that the scripted output reports.
    EXPECT_EQ(args.at(args.size() - 2), "0x10000");
    EXPECT_TRUE(args.last().endsWith("tenvo_220925_v12.bin")) << args.last().toStdString();
    EXPECT_EQ(esptool.calls()[0].cwd, esp32Folder);

    // The screens of device programming reach the same tools.
    ManufacturingTools& tools = registry().get<ManufacturingTools>();
    EXPECT_EQ(tools.locator.inToolsFolder("esp32_programming"), esp32Folder);
}

TEST_F(FirmwareWiringTest, WithoutEsptoolTheFlashFailsNamingTheToolsFolderOfTheSettings) {
    // The image and its companions are all present, so the missing esptool is the one thing left
    // to fail.
    const FirmwareOption& v12 = firmwareNamed("Tenvo Firmware v12");
    firmware_.add(v12.assetPath, 5000);
    firmware_.addEsp32Companions("tenvo");
    // Stays empty, and is removed when the test's scope ends.
    QTemporaryDir tools;
    AppOptions options = withFirmware();
    options.settings.toolsFolder = tools.path();
    startApp(std::move(options));
    test::RunningTask<std::unique_ptr<Esp32FirmwareProgrammer>> programmer(
        provider().getESP32Programmer());
    ASSERT_TRUE(finish(programmer));
    const QString esp32Folder = QDir(tools.path()).filePath("esp32_programming");
    // The prefix appears twice because the inner "not found" exception is wrapped by the one about
    // initialising the programmer. The text names first the expected file, then its folder.
    EXPECT_EQ(programmer.errorText(),
              "Exception: Failed to initialize ESP32 programmer: Exception: esptool not found at " +
                  (esp32Folder + "/esptool").toStdString() + ". Please copy it to " +
                  esp32Folder.toStdString() + "/");
}

TEST_F(FirmwareWiringTest, ToolPathsAndTheTestScriptFolderComeFromTheSettings) {
    QTemporaryDir elsewhere;
    // Lies in a folder that only the tools.python setting points to, so finding it proves that the
    // setting was used.
    test::ToolStandin python(QDir(elsewhere.path()).filePath("bin/python3"));
    AppOptions options = this->options();
    options.settings.toolPaths = {{"tools.python", python.path()}};
    // Passed as a copy, since the same options are changed and used for a second start below.
    startApp(options);
    ManufacturingTools& tools = registry().get<ManufacturingTools>();
    EXPECT_EQ(tools.locator.locate(ManufacturingTools::python()).path, python.path());
    // Without a folder of their own the scripts lie beside the executable.
    EXPECT_EQ(tools.firmwareTestScriptFolder,
              QDir(preferences_.path())
                  .filePath("submodules/vigrant_cloud_models/test/firmware_testing_scripts"));
    // Ends the first application before the second starts. The tools reference came from its
    // registry and must not be used after this, which is why the last check fetches the tools
    // again.
    app_.reset();

    options.settings.firmwareTestScriptFolder = elsewhere.path();
    startApp(options);
    EXPECT_EQ(registry().get<ManufacturingTools>().firmwareTestScriptFolder, elsewhere.path());
}

TEST_F(FirmwareWiringTest, TheManufacturingServicesUseTheApplicationsSession) {
    startApp(options());
    // Must come before the first get, which creates the service on demand.
    EXPECT_FALSE(registry().isCreated<SerialNumberService>());
    // Nobody has signed in, so the request is expected to end with the session's error rather than
    // with serial numbers.
    test::RunningTask<std::vector<SerialNumberForCloud>> serials(
        registry().get<SerialNumberService>().getRecentSerialNumbers(DeviceType::plate, 3));
    ASSERT_TRUE(finish(serials));
    EXPECT_EQ(serials.errorText(), "Exception: User not authenticated");
    // A second service gives the same error, so both depend on the signed-in user.
    test::RunningTask<nlohmann::ordered_json> calibration(
        registry().get<CalibrationService>().getDeviceCalibration(DeviceType::plate, "PL-1"));
    ASSERT_TRUE(finish(calibration));
    EXPECT_EQ(calibration.errorText(), "Exception: User not authenticated");
}

}  // namespace
}  // namespace vg
