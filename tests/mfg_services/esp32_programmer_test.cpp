// The ESP32 programmer against stand-ins of esptool and the Python interpreter: initialising,
// flashing firmware, writing the serial number into NVS, the time limits and the checks that
// a programmed device really holds the serial asked for.
#include <gtest/gtest.h>

#include <QFile>

#include "core/debug_log.h"
#include "mfg_services/esp32_programmer.h"
#include "mfg_services/esp32_programmer_factory.h"
#include "mfg_services/esp32_serial_port_detector.h"
#include "mfg_services/tools_fixture.h"
#include "support/simulated_serial_port.h"

namespace vg {
namespace {

using test::RunningTask;
using test::ToolStandin;
using namespace std::chrono_literals;

// The serial that program() writes unless a test passes another. Tests that need a device holding
// the wrong serial use the same text ending in 0002.
constexpr const char* kSerial = "CABLE-R6B1-0125-0001";

// Holds what the programmer tests share: the tool folder paths, the callbacks' recordings and the
// simulated ports. It does not install esptool itself, because two tests start without it and
// check how initialising fails; the tests that need it call installEsptool().
class ESP32ProgrammerTest : public test::ToolsFixture {
  protected:
    QString esp32Folder() const { return locator_->inToolsFolder("esp32_programming"); }

    ToolStandin installEsptool() { return installTool("esp32_programming/esptool"); }

    // Statuses reported to the callback, in order.
    std::vector<std::string> statuses_;
    std::vector<double> progress_;
    // The callbacks capture this fixture, so the options must not outlive the test. Each run
    // appends to the same vectors and nothing here clears them, so a test with several runs finds
    // the latest run's ending at statuses_.back().
    ESP32FlashOptions options() {
        ESP32FlashOptions options;
        options.onStatus = [this](const std::string& status) { statuses_.push_back(status); };
        options.onProgress = [this](double percent) { progress_.push_back(percent); };
        return options;
    }

    // Searches the whole history, for statuses whose position among the others is not fixed. In a
    // test with several runs a match may come from an earlier one.
    bool reported(const std::string& status) const {
        return std::find(statuses_.begin(), statuses_.end(), status) != statuses_.end();
    }

    test::SimulatedSerialPortEnumerator ports_;
};

// The same programmer object is used for both attempts, so a failed initialisation must leave
// nothing behind that blocks the next one.
TEST_F(ESP32ProgrammerTest, InitialisationNeedsEsptoolAndRetriesWhole) {
    ESP32Programmer programmer(tools(), ports_);
    RunningTask<void> first(programmer.initialize());
    // The inner failure's text is wrapped whole by the outer one, which is why "Exception: "
    // appears twice. The message names both the full path that was tried and the folder to copy
    // the tool into.
    EXPECT_EQ(first.errorText(),
              "Exception: Failed to initialize ESP32 programmer: Exception: esptool not found at " +
                  (esp32Folder() + "/esptool").toStdString() + ". Please copy it to " +
                  esp32Folder().toStdString() + "/");
    // The folder named in the message has to exist even after the failure, so that the user can
    // follow the instruction and copy the tool there.
    EXPECT_TRUE(QFileInfo(esp32Folder()).isDir());
    EXPECT_FALSE(programmer.isInitialized());

    installEsptool();
    RunningTask<void> second(programmer.initialize());
    EXPECT_FALSE(second.failed());
    EXPECT_TRUE(programmer.isInitialized());
    EXPECT_EQ(programmer.esptoolPath(), esp32Folder() + "/esptool");
    // dispose() takes the programmer back to the uninitialised state, although esptool is still
    // installed.
    programmer.dispose();
    EXPECT_FALSE(programmer.isInitialized());
}

// Covers a complete successful flash: which images reach the command line, at which offsets, and
// which statuses frame the run.
TEST_F(ESP32ProgrammerTest, FlashesTheImagesGivenInTheirOrder) {
    ToolStandin esptool = installEsptool();
    // The output arrives as three separate entries, with the hash line in the second and the reset
    // line in the third, so the outcome has to be judged over all of the output and not over one
    // piece.
    esptool.script({{{"output",
                      {{{"stdout", "Chip is ESP32-S3\n"}},
                       {{"stdout", "Writing at 0x00010000... (100 %)\nHash of data verified.\n"}},
                       {{"stdout", "Hard resetting via RTS pin...\n"}}}}}});
    const QString app = writeToolsFile("images/app.bin", "app");
    const QString bootloader = writeToolsFile("images/bootloader.bin", "boot");
    const QString ota = writeToolsFile("images/ota_data_initial.bin", "ota");
    ESP32FlashOptions flash = options();
    flash.bootloaderPath = bootloader;
    // This path is set but no such file exists. The expected arguments below hold no pair for it,
    // so a missing companion image is left out without failing the flash, unlike a missing
    // application image.
    flash.partitionTablePath = root_.filePath("missing/partition-table.bin");
    flash.otaDataPath = ota;

    ESP32Programmer programmer(tools(), ports_);
    // There is no initialize() call before this one: flashFirmware() has to work on a programmer
    // that was just constructed.
    RunningTask<WriteOutcome> run(programmer.flashFirmware("/dev/ttyUSB0", app, flash));
    ASSERT_TRUE(run.waitUntilDone());
    EXPECT_EQ(run.value(), WriteOutcome::confirmed()) << run.errorText();
    ASSERT_EQ(esptool.calls().size(), 1u);
    // The whole list is compared, so an added, dropped or moved option fails the test. Each image
    // follows its offset, and the offsets rise: 0x0 for the bootloader, 0xd000 for the OTA data,
    // 0x10000 for the application, which comes last although it is passed as its own parameter.
    EXPECT_EQ(esptool.calls()[0].args, (QStringList{"-b",
                                                    "460800",
                                                    "--chip",
                                                    "esp32s3",
                                                    "--port",
                                                    "/dev/ttyUSB0",
                                                    "--before",
                                                    "default-reset",
                                                    "--after",
                                                    "hard-reset",
                                                    "write-flash",
                                                    "--flash-mode",
                                                    "dio",
                                                    "--flash-size",
                                                    "detect",
                                                    "--flash-freq",
                                                    "80m",
                                                    "0x0",
                                                    bootloader,
                                                    "0xd000",
                                                    ota,
                                                    "0x10000",
                                                    app}));
    EXPECT_EQ(esptool.calls()[0].cwd, esp32Folder());
    // Stops the test before statuses_[1] could be read out of range. Only the first two and the
    // last status are pinned; others may come in between.
    ASSERT_GE(statuses_.size(), 3u);
    EXPECT_EQ(statuses_.front(), "Initializing flash process...");
    EXPECT_EQ(statuses_[1], "Connecting to device on /dev/ttyUSB0...");
    EXPECT_EQ(statuses_.back(), "Firmware flashed successfully!");
}

// One programmer goes through three endings in turn: a port that cannot be opened, an exit without
// confirmation and a missing firmware file. A failed run must therefore leave it usable for the
// next.
TEST_F(ESP32ProgrammerTest, FlashFailuresAreReportedThenRaised) {
    ToolStandin esptool = installEsptool();
    const QString app = writeToolsFile("images/app.bin", "app");
    ESP32Programmer programmer(tools(), ports_);

    esptool.script({{{"output", {{"stderr", "could not open port 'COM9'"}}}, {"exitCode", 2}}});
    RunningTask<WriteOutcome> busy(programmer.flashFirmware("COM9", app, options()));
    ASSERT_TRUE(busy.waitUntilDone());
    EXPECT_EQ(busy.errorText(),
              "Exception: Failed to flash firmware: Exception: Cannot access port COM9. Please "
              "check:\n1. Port is not in use by another application\n2. You have permission to "
              "access the port\n3. The device is properly connected");
    EXPECT_TRUE(reported("ERROR: Cannot access port COM9. Is it in use?"));
    // The last status carries the inner failure without the "Failed to flash firmware" wrapper.
    // The 41 characters compared end right after "COM9", which leaves out the list of things to
    // check.
    EXPECT_EQ(statuses_.back().substr(0, 41), "ERROR: Exception: Cannot access port COM9");

    // Exit code 0 without "Hash of data verified" or "Hard resetting": the flash stands, but
    // its outcome says that nothing confirmed it.
    esptool.script({{{"output", {{"stdout", "Leaving..."}}}}});
    RunningTask<WriteOutcome> unclear(programmer.flashFirmware("COM9", app, options()));
    ASSERT_TRUE(unclear.waitUntilDone());
    EXPECT_EQ(unclear.value(),
              WriteOutcome::unconfirmed("the flashing tool did not report a verified write"));
    EXPECT_EQ(statuses_.back(), "WARNING: Flash may be incomplete - verify device operation");

    // The count is taken before the third run and compared after it, which proves that a missing
    // firmware file is refused before esptool is started at all.
    const std::size_t calls = esptool.calls().size();
    RunningTask<WriteOutcome> missing(programmer.flashFirmware("COM9", app + ".gone", options()));
    ASSERT_TRUE(missing.waitUntilDone());
    EXPECT_EQ(missing.errorText(),
              "Exception: Failed to flash firmware: Exception: Firmware file "
              "not found: " +
                  (app + ".gone").toStdString());
    EXPECT_EQ(esptool.calls().size(), calls);
}

// The limit is tested on the fixture's clock from both sides: still running at 299 seconds, failed
// at 299 + 1 = 300 seconds, which is the five minutes in the message.
TEST_F(ESP32ProgrammerTest, AHangingEsptoolIsKilledAfterFiveMinutes) {
    ToolStandin esptool = installEsptool();
    esptool.script({{{"output", {{"stdout", "Connecting..."}}}, {"hang", true}}});
    const QString app = writeToolsFile("images/app.bin", "app");
    ESP32Programmer programmer(tools(), ports_);
    RunningTask<WriteOutcome> run(programmer.flashFirmware("COM5", app, options()));
    // The clock may move only once esptool is known to be running, so that the time advanced falls
    // within the hang. The recorded call also supplies the pid checked at the end.
    ASSERT_TRUE(test::waitUntil([&] { return !esptool.calls().empty(); }));
    clock_.advance(299s);
    // Waits briefly without advancing clock_, to give a limit that fires too early the chance to
    // show itself.
    EXPECT_FALSE(run.waitUntilDone(100ms));
    clock_.advance(1s);
    ASSERT_TRUE(run.waitUntilDone());
    EXPECT_EQ(run.errorText(),
              "Exception: Failed to flash firmware: Exception: Flashing process "
              "timed out after 5 minutes");
    // A failed task alone is not enough: the process itself must be gone, since a hanging esptool
    // left behind could keep the serial port occupied.
    EXPECT_FALSE(test::processIsAlive(esptool.calls()[0].pid));
}

// Checks both sources of port names: the enumerator that the programmer is given, and the wmic
// command that the detector runs when told to.
TEST_F(ESP32ProgrammerTest, ListsPortsFromThePortListOrWmic) {
    installEsptool();
    ports_.addPort({"/dev/ttyUSB1", {}, {}, {}, {}, {}});
    ports_.addPort({"/dev/ttyACM0", {}, {}, {}, {}, {}});
    ESP32Programmer programmer(tools(), ports_);
    RunningTask<std::vector<std::string>> fromList(programmer.listSerialPorts());
    ASSERT_TRUE(fromList.waitUntilDone());
    // The ports come back in the order they were added. Sorting by name would put ttyACM0 first
    // and fail here.
    EXPECT_EQ(fromList.value(), (std::vector<std::string>{"/dev/ttyUSB1", "/dev/ttyACM0"}));

    ToolStandin wmic = configureTool(ManufacturingTools::wmic());
    // The sample has a header line, padded names and lines ending in \r\r\n. Parsing has to drop
    // "DeviceID", trim the spaces and carriage returns and skip what is then empty, which leaves
    // COM3 and COM12.
    wmic.script({{{"output", {{"stdout", "DeviceID  \r\r\nCOM3  \r\r\nCOM12 \r\r\n"}}}}});
    // The flag selects wmic explicitly, so this branch runs whatever the platform. ports_ still
    // holds the two ports added above, and their absence from the result shows that the sources
    // are not mixed.
    ESP32SerialPortDetector detector(tools(), ports_, /*useWmic=*/true);
    RunningTask<std::vector<std::string>> fromWmic(detector.listSerialPorts());
    ASSERT_TRUE(fromWmic.waitUntilDone());
    EXPECT_EQ(fromWmic.value(), (std::vector<std::string>{"COM3", "COM12"}));
    EXPECT_EQ(wmic.calls()[0].args, (QStringList{"path", "win32_serialport", "get", "DeviceID"}));

    // A failing wmic gives an empty list, not a failed task, and there is no fallback to the ports
    // that ports_ still holds.
    wmic.script({{{"exitCode", 1}}});
    RunningTask<std::vector<std::string>> failed(detector.listSerialPorts());
    ASSERT_TRUE(failed.waitUntilDone());
    EXPECT_TRUE(failed.value().empty());
}

class ESP32NvsTest : public ESP32ProgrammerTest {
  protected:
    void SetUp() override {
        // The base class has to be set up first, since the steps after it install and configure
        // tools through it.
        ESP32ProgrammerTest::SetUp();
        installEsptool();
        python_.emplace(configureTool(ManufacturingTools::python()));
        flashScript_ = writeToolsFile("esp32_programming/flash_nvs_standalone.py", "# flash");
        verifyScript_ = writeToolsFile("esp32_programming/verify_nvs.py", "# verify");
        image_ = esp32Folder() + "/nvs_partition.bin";
        programmer_.emplace(tools(), ports_);
    }

    // A flash script that writes the image, and a verify script that reads back `readBack`.
    void script(const nlohmann::json& flashOutput, int flashExit,
                std::optional<std::string> readBack, bool writesImage = true) {
        nlohmann::json flash = {{"whenArgs", "flash_nvs_standalone.py"},
                                {"output", flashOutput},
                                {"exitCode", flashExit}};
        // The image is one more output entry, appended after the text. Without it the flash script
        // still reports what it was given, but leaves nothing for the verification to read.
        if (writesImage)
            flash["output"].push_back({{"file", "nvs_partition.bin"}, {"text", "image"}});
        std::string verifyText = "manufacturer = \"Vigrant\"\n";
        // With no readBack the serial_string line is missing altogether, which is a different case
        // from a line holding another serial.
        if (readBack)
            verifyText += "serial_string = \"" + *readBack + "\"\n";
        // The closing line claims success whatever readBack holds. A wrong or missing serial can
        // therefore be noticed only by comparing the serial_string line with the serial asked for.
        verifyText += "All expected entries found and verified!\n";
        python_->script(
            {flash, {{"whenArgs", "verify_nvs.py"}, {"output", {{{"stdout", verifyText}}}}}});
    }

    // Starts a write without waiting for its end, so a test can move the clock while it runs.
    // Statuses go to the same statuses_ as in the base fixture.
    RunningTask<NvsFlashOutcome> program(const std::string& serial = kSerial) {
        return RunningTask<NvsFlashOutcome>(programmer_->flashSerialNumberToNvs(
            "/dev/ttyUSB0", serial,
            [this](const std::string& status) { statuses_.push_back(status); }));
    }

    // Empty until SetUp() fills it, as is programmer_ below; the tests dereference both without
    // checking.
    std::optional<ToolStandin> python_;
    QString flashScript_;
    QString verifyScript_;
    QString image_;
    std::optional<ESP32Programmer> programmer_;
};

TEST_F(ESP32NvsTest, WritesAndVerifiesTheSerial) {
    script(nlohmann::json::array(
               {{{"stdout", "Generating NVS partition\nBinary created\nSUCCESS!\n"}}}),
           0, kSerial);
    // The capture has to exist before the run starts, or the lines logged early in the run would
    // be missed.
    DebugLog::Capture log;
    RunningTask<NvsFlashOutcome> run = program();
    ASSERT_TRUE(run.waitUntilDone());
    EXPECT_TRUE(run.value().verified()) << run.errorText();
    const auto calls = python_->calls();
    // The flash script runs first and the verify script second. The first takes the serial and
    // then the port; the second takes only the image, so the read-back checks the generated file.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (QStringList{flashScript_, kSerial, "/dev/ttyUSB0"}));
    EXPECT_EQ(calls[0].cwd, esp32Folder());
    EXPECT_EQ(calls[1].args, (QStringList{verifyScript_, image_}));
    EXPECT_EQ(statuses_.front(), "Preparing Python script...");
    EXPECT_TRUE(reported("Generating NVS partition..."));
    EXPECT_TRUE(reported("NVS programmed successfully!"));
    EXPECT_EQ(statuses_.back(), "✓ NVS verified successfully!");
    EXPECT_TRUE(log.contains("[ESP32NvsFlasher] Using Python implementation"));
    EXPECT_TRUE(log.contains("[ESP32Programmer] Successfully flashed serial number: " +
                             std::string(kSerial)));

    // The same without a status callback.
    RunningTask<NvsFlashOutcome> quiet(
        programmer_->flashSerialNumberToNvs("/dev/ttyUSB0", kSerial));
    ASSERT_TRUE(quiet.waitUntilDone());
    EXPECT_TRUE(quiet.value().verified());
}

// The verify script reports success in both cases, so the failure has to come from comparing the
// serial. A serial_string that is missing counts as a mismatch, not as a check that could not run.
TEST_F(ESP32NvsTest, ADeviceHoldingAnotherSerialIsNotProgrammed) {
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"CABLE-R6B1-0125-0002",
         "serial_string is CABLE-R6B1-0125-0002, expected " + std::string(kSerial)},
        {std::nullopt, "serial_string is missing, expected " + std::string(kSerial)},
    };
    for (const auto& [readBack, message] : cases) {
        script(nlohmann::json::array({{{"stdout", "SUCCESS!\n"}}}), 0, readBack);
        RunningTask<NvsFlashOutcome> run = program();
        ASSERT_TRUE(run.waitUntilDone());
        EXPECT_EQ(run.errorText(),
                  "Exception: Failed to flash serial number: Exception: NVS "
                  "verification failed: " +
                      message);
    }
}

TEST_F(ESP32NvsTest, AStaleImageCannotPassForANewOne) {
    // Plants an image left over from an earlier run. The verify script would answer with the right
    // serial, so if this file survived, the new device would be reported as verified although no
    // new image was made.
    writeToolsFile("esp32_programming/nvs_partition.bin", "from an earlier device");
    script(nlohmann::json::array({{{"stdout", "SUCCESS!\n"}}}), 0, kSerial,
           /*writesImage=*/false);
    DebugLog::Capture log;
    RunningTask<NvsFlashOutcome> run = program();
    ASSERT_TRUE(run.waitUntilDone());
    // The old image is gone, so nothing was verified against it.
    EXPECT_EQ(run.value().notVerified,
              "the read-back could not run: NVS binary not found: " + image_.toStdString())
        << run.errorText();
    EXPECT_EQ(statuses_.back(), "⚠️  Warning: Could not verify NVS");
    EXPECT_TRUE(log.contains("Could not verify NVS: Exception: NVS binary not found: " +
                             image_.toStdString()));
    // Only the flash script ran: with no image on disk the verify script is not started.
    EXPECT_EQ(python_->calls().size(), 1u);
}

// The partition is written once the flash script succeeded: a verification that cannot run
// or does not confirm the entries does not fail the programming, so the serial is still
// recorded, but the outcome is not verified and says why. Only an image confirmed to hold
// another serial fails the programming.
TEST_F(ESP32NvsTest, VerificationWarnsUnlessTheDeviceHoldsAnotherSerial) {
    enum class Verify { matches, differs, scriptMissing, imageMissing, fails, hangs, unconfirmed };
    // A row with succeeds set to false expects the task to fail, and its notVerified is then not
    // looked at.
    struct Row {
        const char* what;
        Verify verify;
        bool succeeds;
        // Why the outcome is not verified (after "the read-back "); none when it is.
        std::optional<std::string> notVerified;
        const char* status;
        const char* logLine;
    };
    const std::string verifyScript = verifyScript_.toStdString();
    const std::string image = image_.toStdString();
    const Row rows[] = {
        {"verified, serial matches", Verify::matches, true, std::nullopt,
         "✓ NVS verified successfully!", "[ESP32FlashPython] ✓ NVS verification passed"},
        {"verified, serial differs", Verify::differs, false, std::nullopt,
         "✗ NVS verification failed",
         "[ESP32FlashPython] ✗ NVS holds serial_string CABLE-R6B1-0125-0002"},
        {"script missing", Verify::scriptMissing, true,
         "could not run: Verify script not found: " + verifyScript,
         "⚠️  Warning: Could not verify NVS",
         "[ESP32FlashPython] ⚠️  Could not verify NVS: "},
        {"image missing", Verify::imageMissing, true,
         "could not run: NVS binary not found: " + image, "⚠️  Warning: Could not verify NVS",
         "[ESP32FlashPython] ⚠️  Could not verify NVS: "},
        {"script exits 1 with error text", Verify::fails, true,
         "could not run: NVS verification failed: corrupt page",
         "⚠️  Warning: Could not verify NVS",
         "[ESP32FlashPython] ⚠️  Could not verify NVS: "},
        {"script times out", Verify::hangs, true,
         "could not run: Verify script timed out after 3 minutes",
         "⚠️  Warning: Could not verify NVS",
         "[ESP32FlashPython] ⚠️  Could not verify NVS: "},
        {"not verified, no error text", Verify::unconfirmed, true,
         "did not confirm the entries (exit 0)", "⚠️  Warning: NVS verification failed",
         "[ESP32FlashPython] ⚠️  NVS verification failed - but flash completed"},
    };
    // The flash step for the rows that need their own verify answer and so cannot use script(). It
    // reports success and writes the image, which leaves the verification as the only thing that
    // differs.
    const nlohmann::json flash = {
        {"whenArgs", "flash_nvs_standalone.py"},
        {"output", {{{"stdout", "SUCCESS!\n"}}, {{"file", "nvs_partition.bin"}}}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Cleared so that the last status checked below belongs to this row and not to the one
        // before.
        statuses_.clear();
        // Puts the verify script back, because the "script missing" row deletes it and the later
        // rows need it.
        writeToolsFile("esp32_programming/verify_nvs.py", "# verify");
        switch (row.verify) {
            case Verify::matches:
                script(nlohmann::json::array({{{"stdout", "SUCCESS!\n"}}}), 0, kSerial);
                break;
            case Verify::differs:
                script(nlohmann::json::array({{{"stdout", "SUCCESS!\n"}}}), 0,
                       "CABLE-R6B1-0125-0002");
                break;
            case Verify::scriptMissing:
                script(nlohmann::json::array({{{"stdout", "SUCCESS!\n"}}}), 0, kSerial);
                ASSERT_TRUE(QFile::remove(verifyScript_));
                break;
            // Earlier rows left an image in the folder. This row gets "not found" only because a
            // new write removes the old image first.
            case Verify::imageMissing:
                script(nlohmann::json::array({{{"stdout", "SUCCESS!\n"}}}), 0, kSerial,
                       /*writesImage=*/false);
                break;
            case Verify::fails:
                python_->script({flash,
                                 {{"whenArgs", "verify_nvs.py"},
                                  {"output", {{{"stderr", "corrupt page"}}}},
                                  {"exitCode", 1}}});
                break;
            case Verify::hangs:
                python_->script({flash, {{"whenArgs", "verify_nvs.py"}, {"hang", true}}});
                break;
            // The output names the right serial and the exit code is 0, but the line saying that
            // all entries were verified is absent. That is not enough to call the device verified.
            case Verify::unconfirmed:
                python_->script(
                    {flash,
                     {{"whenArgs", "verify_nvs.py"},
                      {"output", {{{"stdout", "serial_string = CABLE-R6B1-0125-0001"}}}}}});
                break;
        }
        // Calls add up over the rows, so the hanging row waits for two more than were there at its
        // start: one for the flash script and one for the verify script.
        const std::size_t callsBefore = python_->calls().size();
        DebugLog::Capture log;
        RunningTask<NvsFlashOutcome> run = program();
        if (row.verify == Verify::hangs) {
            // The flash script and then the verify script have started.
            ASSERT_TRUE(
                test::waitUntil([&] { return python_->calls().size() == callsBefore + 2; }));
            // The limit is used up in one step, and only after the verify script has started, so
            // it is the read-back that times out and not the flash script.
            clock_.advance(ESP32FlashPython::timeout);
        }
        ASSERT_TRUE(run.waitUntilDone());
        if (row.succeeds) {
            ASSERT_TRUE(run.errorText().empty()) << run.errorText();
            // The rows hold the reason without its common beginning: "did not confirm the entries
            // (exit 0)" is compared as "the read-back did not confirm the entries (exit 0)". A row
            // without a reason expects an empty notVerified.
            EXPECT_EQ(run.value().notVerified,
                      row.notVerified ? std::optional("the read-back " + *row.notVerified)
                                      : std::nullopt);
        } else {
            EXPECT_EQ(run.errorText(),
                      "Exception: Failed to flash serial number: Exception: NVS verification "
                      "failed: serial_string is CABLE-R6B1-0125-0002, expected " +
                          std::string(kSerial));
        }
        ASSERT_FALSE(statuses_.empty());
        EXPECT_EQ(statuses_.back(), row.status);
        EXPECT_TRUE(log.contains(row.logLine));
    }
}

TEST_F(ESP32NvsTest, ScriptFailuresAndChecksBeforeStarting) {
    // Exit code 1 together with "Failed to connect" in the output has to become the advice about
    // bootloader mode, port and cable.
    script(nlohmann::json::array({{{"stdout", "Connecting to port\nFailed to connect\n"}}}), 1,
           kSerial);
    RunningTask<NvsFlashOutcome> connect = program();
    ASSERT_TRUE(connect.waitUntilDone());
    EXPECT_EQ(connect.errorText(),
              "Exception: Failed to flash serial number: Exception: Failed to connect to ESP32. "
              "Please check:\n1. Device is in bootloader mode (or will auto-reset)\n2. Correct "
              "port is selected\n3. USB cable is working properly");
    EXPECT_EQ(statuses_.back(), "ERROR: Script failed");

    // Exit 0 without "SUCCESS!": written, but not verified, even when the image reads back
    // right.
    script(nlohmann::json::array({{{"stdout", "done\n"}}}), 0, kSerial);
    RunningTask<NvsFlashOutcome> unclear = program();
    ASSERT_TRUE(unclear.waitUntilDone());
    EXPECT_EQ(unclear.value().notVerified, "the flash script did not report SUCCESS!")
        << unclear.errorText();
    EXPECT_TRUE(reported("WARNING: Completion unclear - verify device"));

    // Taken before the two refused writes and compared after both, so neither the malformed serial
    // nor the missing script may start Python.
    const std::size_t calls = python_->calls().size();
    // The quote, semicolon and spaces do not fit the serial format. The value would otherwise
    // become an argument of the flash script, so the format is checked before anything runs.
    RunningTask<NvsFlashOutcome> bad = program("CABLE-R6B1-0125-0001\";rm -rf /");
    ASSERT_TRUE(bad.waitUntilDone());
    EXPECT_EQ(bad.errorText(),
              "Exception: Failed to flash serial number: Exception: Invalid "
              "serial number format: CABLE-R6B1-0125-0001\";rm -rf /");
    QFile::remove(flashScript_);
    RunningTask<NvsFlashOutcome> noScript = program();
    ASSERT_TRUE(noScript.waitUntilDone());
    EXPECT_EQ(noScript.errorText(),
              "Exception: Failed to flash serial number: Exception: Python "
              "script not found: " +
                  flashScript_.toStdString());
    EXPECT_EQ(python_->calls().size(), calls);
}

// Here the flash script itself hangs, so the write fails outright, whereas a hanging verify script
// only leaves the outcome unverified. The clock stops at 179 seconds first and then reaches 180,
// the three minutes in the message.
TEST_F(ESP32NvsTest, AHangingScriptIsKilledAfterThreeMinutes) {
    python_->script({{{"whenArgs", "flash_nvs_standalone.py"}, {"hang", true}}});
    RunningTask<NvsFlashOutcome> run = program();
    ASSERT_TRUE(test::waitUntil([&] { return !python_->calls().empty(); }));
    clock_.advance(179s);
    EXPECT_FALSE(run.waitUntilDone(100ms));
    clock_.advance(1s);
    ASSERT_TRUE(run.waitUntilDone());
    EXPECT_EQ(run.errorText(),
              "Exception: Failed to flash serial number: Exception: Python "
              "script timed out after 3 minutes");
    EXPECT_FALSE(test::processIsAlive(python_->calls()[0].pid));
}

// The firmware updates' blank ESP32 flashes use fresh programmers of this kind.
TEST_F(ESP32ProgrammerTest, TheUpdatesFactoryMakesFreshProgrammersOverEsptool) {
    const Esp32ProgrammerFactory factory = esp32ProgrammerFactory(tools(), ports_);
    {
        // Made before esptool is installed, so its initialisation has to fail. The block ends its
        // life before the next programmer is made.
        const auto programmer = factory();
        RunningTask<void> init(programmer->initialize());
        // rfind with position 0 tests for a prefix: it returns 0 only if the text starts with it.
        // The full message is covered by the initialisation test.
        EXPECT_EQ(init.errorText().rfind("Exception: Failed to initialize ESP32 programmer: ", 0),
                  0u)
            << init.errorText();
    }
    ToolStandin esptool = installEsptool();
    esptool.script({{{"output", {{{"stdout", "Hash of data verified.\nHard resetting\n"}}}}}});
    const QString app = writeToolsFile("images/app.bin", "app");
    const QString ota = writeToolsFile("images/ota_data_initial.bin", "ota");
    // The same factory is asked again after the installation, and its new programmer must
    // initialise without any trace of the earlier failure.
    const auto programmer = factory();
    RunningTask<void> init(programmer->initialize());
    EXPECT_FALSE(init.failed()) << init.errorText();
    Esp32CompanionImages images;
    images.otaDataPath = ota;
    RunningTask<std::optional<WriteOutcome>> flash(programmer->flashFirmware(
        "/dev/ttyACM0", app, images, [this](double p) { progress_.push_back(p); },
        [this](const std::string& s) { statuses_.push_back(s); }));
    ASSERT_TRUE(flash.waitUntilDone());
    EXPECT_EQ(flash.value(), WriteOutcome::confirmed()) << flash.errorText();
    ASSERT_EQ(esptool.calls().size(), 1u);
    const QStringList args = esptool.calls()[0].args;
    // Only the last four arguments are compared, which shows that the OTA image passed through the
    // companion images reaches esptool ahead of the application.
    EXPECT_EQ(args.mid(args.size() - 4), (QStringList{"0xd000", ota, "0x10000", app}));
    EXPECT_TRUE(args.contains("/dev/ttyACM0"));
    EXPECT_TRUE(reported("Firmware flashed successfully!"));
}

}  // namespace
}  // namespace vg
