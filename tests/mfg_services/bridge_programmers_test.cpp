// Programming serial numbers into USB bridges with CP210xSMT and FT_Prog (stand-ins): the
// command lines, working folders, the judgement of their results, the working XML file and
// the time limit.
#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "mfg_services/cp2102_programmer_smt.h"
#include "mfg_services/ftdi_programmer.h"
#include "mfg_services/port_list_bridge_scanner.h"
#include "mfg_services/tools_fixture.h"
#include "support/file_size_limit.h"
#include "support/simulated_serial_port.h"

namespace vg {
namespace {

using test::RunningTask;
using test::ToolStandin;

// Fixture for the CP210x tests. ports_ starts empty, so the scanner has nothing to offer until a
// test adds a port. The only configuration file installed is the one for Stadex, which the refusal
// test relies on.
class Cp210xProgrammerTest : public test::ToolsFixture {
  protected:
    // The base set-up goes first because the steps after it install files into the tools folder.
    // The programmer is built last, from tools() and the scanner, so each test meets it with the
    // tool and the configuration already in place.
    void SetUp() override {
        ToolsFixture::SetUp();
        tool_.emplace(installTool("cp210x_programming/xpress/CP210xSMT"));
        config_ = writeToolsFile(
            "cp210x_programming/xpress/Simplicity_Studio/Stadex/"
            "Stadex.configuration",
            "config");
        programmer_.emplace(tools(), scanner_);
    }

    // Programs a plate with the serial and gives the failure's text form (empty on success).
    std::string program(const std::string& serial, DeviceType type = DeviceType::plate) {
        // The value is read only when the task did not fail. A task that ends normally with false
        // would otherwise look like a success, since its error text is empty too.
        RunningTask<bool> run(programmer_->programDevice(0, {serial, "Stadex", type}));
        EXPECT_TRUE(run.waitUntilDone());
        if (!run.failed()) {
            EXPECT_TRUE(run.value());
        }
        return run.errorText();
    }

    // Declaration order matters: scanner_ is built from ports_, and programmer_ from scanner_.
    // Members are destroyed in reverse, so the programmer goes before what it was built from.
    test::SimulatedSerialPortEnumerator ports_;
    PortListBridgeScanner scanner_{ports_};
    std::optional<ToolStandin> tool_;
    QString config_;
    std::optional<CP2102ProgrammerSMT> programmer_;
};

TEST_F(Cp210xProgrammerTest, RunsTheToolInItsFolderWithTheSerial) {
    EXPECT_EQ(program("PLATE-R5B1-0125-0001"), "");
    ASSERT_EQ(tool_->calls().size(), 1u);
    // The braces and the serial are three separate arguments. The list comparison also fixes their
    // order and number, so joining them into one argument would fail here.
    EXPECT_EQ(tool_->calls()[0].args,
              (QStringList{"--device-count", "1", "--set-and-verify-config", config_,
                           "--serial-nums", "{", "PLATE-R5B1-0125-0001", "}"}));
    EXPECT_EQ(tool_->calls()[0].cwd, QFileInfo(tool_->path()).absolutePath());
}

TEST_F(Cp210xProgrammerTest, FailuresAreJudgedByTheErrorOutput) {
    // The exit code is 2 in all four cases, so only the error text can make the messages differ.
    // The last text matches no known cause and is passed on word for word after "Programming
    // failed: ".
    const std::pair<std::string, std::string> cases[] = {
        {"Error: device locked", "Device is locked and cannot be reprogrammed"},
        {"device not found", "Device not found. Please check connection."},
        {"no permission", "Permission denied. Try running as administrator."},
        {"bad checksum", "Programming failed: bad checksum"},
    };
    for (const auto& [stderrText, message] : cases) {
        tool_->script({{{"output", {{{"stderr", stderrText}}}}, {"exitCode", 2}}});
        // "Exception: " appears twice because the programmer puts the inner failure's text form
        // inside its own message.
        EXPECT_EQ(program("PLATE-R5B1-0125-0001"),
                  "Exception: Failed to program device: Exception: " + message);
    }
}

TEST_F(Cp210xProgrammerTest, RefusesBeforeStartingTheTool) {
    // Three different refusals: a cable has no configuration at all, a groin has a configuration
    // path but no file there, and the last serial has a form that the FTDI programmer accepts but
    // this one does not.
    EXPECT_EQ(program("CABLE-R3B1-0125-0001", DeviceType::cable),
              "Exception: Failed to program device: Exception: No configuration file for device "
              "type: cable");
    EXPECT_EQ(program("GROIN-R3B1-0125-0001", DeviceType::groin),
              "Exception: Failed to program device: Exception: Configuration file not found: " +
                  locator_
                      ->inToolsFolder("cp210x_programming/xpress/Simplicity_Studio/Adlox/"
                                      "Adlox.configuration")
                      .toStdString());
    EXPECT_EQ(program("PL-R070125-0001"),
              "Exception: Failed to program device: Exception: Invalid serial number format: "
              "PL-R070125-0001");
    // Checked once at the end, this covers all three refusals.
    EXPECT_TRUE(tool_->calls().empty());
}

TEST_F(Cp210xProgrammerTest, AHungToolIsKilledAfterTwoMinutes) {
    tool_->script({{{"hang", true}}});
    RunningTask<bool> run(
        programmer_->programDevice(0, {"PLATE-R5B1-0125-0001", "Stadex", DeviceType::plate}));
    // The clock may move only after the tool has recorded its call. This shows that the process is
    // running, so that the time limit ends a started tool and there is a pid to check afterwards.
    ASSERT_TRUE(test::waitUntil([&] { return !tool_->calls().empty(); }));
    clock_.advance(std::chrono::seconds(120));
    ASSERT_TRUE(run.waitUntilDone());
    EXPECT_EQ(run.errorText(),
              "Exception: Failed to program device: Exception: Programming timed out after 2 "
              "minutes");
    EXPECT_FALSE(test::processIsAlive(tool_->calls()[0].pid));
}

TEST_F(Cp210xProgrammerTest, ListFallsBackToTheToolsOwnList) {
    // With no port in the list, the programmer has to ask the tool. The serial 0001 is taken from
    // the text after "Serial:", without the line ending.
    tool_->script({{{"whenArgs", "--list"},
                    {"output", {{"stdout", "0: Silicon Labs CP2102 Serial: 0001\r\n"}}}}});
    RunningTask<std::vector<CP2102Device>> list(programmer_->listDevices());
    ASSERT_TRUE(list.waitUntilDone());
    ASSERT_EQ(list.value().size(), 1u);
    EXPECT_EQ(list.value()[0].serialNumber, "0001");

    SerialPortInfo port{"/dev/ttyUSB0", "CP2102", 0x10C4, 0xEA60, std::nullopt, "PLATE"};
    ports_.addPort(port);
    RunningTask<std::vector<CP2102Device>> fromPorts(programmer_->listDevices());
    ASSERT_TRUE(fromPorts.waitUntilDone());
    EXPECT_EQ(fromPorts.value()[0].serialNumber, "PLATE");
    // The count is still the one call from the first listing: once a port is found, the tool is
    // not asked again.
    EXPECT_EQ(tool_->calls().size(), 1u);
}

TEST_F(Cp210xProgrammerTest, InitialisationNamesWhatIsMissing) {
    // Removes the folder that the set-up created along with the configuration file, while the tool
    // itself stays installed.
    QDir(locator_->inToolsFolder("cp210x_programming/xpress/Simplicity_Studio"))
        .removeRecursively();
    RunningTask<void> init(programmer_->initialize());
    EXPECT_EQ(
        init.errorText(),
        "Exception: Failed to initialize SMT programmer: Exception: Simplicity Studio "
        "configuration directory not found at:\n" +
            locator_->inToolsFolder("cp210x_programming/xpress/Simplicity_Studio").toStdString() +
            "/");
}

// Fixture for the FTDI tests. The tool reports success unless a test gives it another script, and
// the template holds the serial twice, so filling in only the first place would be noticed.
class FtdiProgrammerTest : public test::ToolsFixture {
  protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        tool_.emplace(installTool("ftdi_programming/ftdi_cli/FT_Prog-CmdLine"));
        tool_->script({{{"output", {{"stdout", "Device 0 Programmed successfully"}}}}});
        // Saved as UTF-8 without a mark.
        writeToolsFile("ftdi_programming/templates/Stadex/Stadex_FTDI.xml",
                       "<Product>{PRODUCT_NAME}</Product><Serial>{SERIAL_NUMBER}</Serial>"
                       "<Again>{SERIAL_NUMBER}</Again>");
        programmer_.emplace(tools(), scanner_);
    }

    std::string program(int index, const std::string& serial, const std::string& name) {
        RunningTask<bool> run(programmer_->programDevice(index, {serial, name, DeviceType::plate}));
        EXPECT_TRUE(run.waitUntilDone());
        return run.errorText();
    }

    // Reads the file the programmer leaves beside the tool. This works after a run because the
    // file is kept rather than deleted.
    QByteArray workingFile() const {
        QFile file(QFileInfo(tool_->path()).absoluteDir().filePath("temp_config.xml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    test::SimulatedSerialPortEnumerator ports_;
    PortListBridgeScanner scanner_{ports_};
    std::optional<ToolStandin> tool_;
    std::optional<FTDIProgrammer> programmer_;
};

TEST_F(FtdiProgrammerTest, WritesTheFilledTemplateAsUtf16AndRunsTheTool) {
    // The capture has to exist before the run, or the line checked at the end would be missed.
    DebugLog::Capture log;
    EXPECT_EQ(program(0, "PL-R070125-0001", "Stadex"), "");
    ASSERT_EQ(tool_->calls().size(), 1u);
    // The XML file is passed by its bare name, so it is found only because the working folder is
    // the tool's own, as checked next.
    EXPECT_EQ(tool_->calls()[0].args,
              (QStringList{"scan", "prog", "0", "temp_config.xml", "cycl", "0"}));
    EXPECT_EQ(tool_->calls()[0].cwd, QFileInfo(tool_->path()).absolutePath());
    const QByteArray bytes = workingFile();
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE"));
    EXPECT_EQ(FTDIProgrammer::decodeUtf16Le(bytes),
              "<Product>Stadex</Product><Serial>PL-R070125-0001</Serial>"
              "<Again>PL-R070125-0001</Again>");
    EXPECT_TRUE(log.contains("FTDI Debug: Finally block - temp file kept at: "));
}

TEST_F(FtdiProgrammerTest, ProductNamesAreEscapedOrRefused) {
    // The name holds all five characters that XML escapes, and each must come out as its entity.
    EXPECT_EQ(program(1, "PL-R070125-0001", "Plate <\"&'>"), "");
    EXPECT_TRUE(FTDIProgrammer::decodeUtf16Le(workingFile())
                    .startsWith("<Product>Plate &lt;&quot;&amp;&apos;&gt;</Product>"));
    EXPECT_EQ(tool_->calls()[0].args[2], "1");

    const std::string refused =
        "Exception: Failed to program FTDI device: Exception: Invalid product name: use at most "
        "126 printable ASCII characters";
    // A line break, a letter outside ASCII and a 127th character are each refused, not dropped or
    // cut. 126 characters still pass.
    EXPECT_EQ(program(0, "PL-R070125-0001", "Stadex\n</Product>"), refused);
    EXPECT_EQ(program(0, "PL-R070125-0001", "Stadex \xC3\xA9"), refused);
    EXPECT_EQ(program(0, "PL-R070125-0001", std::string(127, 'A')), refused);
    EXPECT_EQ(program(0, "PL-R070125-0001", std::string(126, 'A')), "");
}

TEST_F(FtdiProgrammerTest, ResultsAreJudgedByOutputThenExitCode) {
    struct Case {
        std::string out;
        std::string err;
        int exitCode;
        std::string message;
    };
    // Output outranks the exit code: a reported failure fails even with code 0, and code 0 without
    // a confirmation is unclear rather than a success. An empty message marks the case that
    // succeeds.
    const Case cases[] = {
        {"Failed to program device 0", "", 0,
         "Device programming failed. The output message indicates the programming operation "
         "was unsuccessful."},
        {"", "No devices found", 1, "Device not found. Please check connection."},
        {"", "Device locked", 1, "Device is locked and cannot be reprogrammed"},
        {"partial", "odd failure", 3,
         "Programming failed with exit code 3: odd failure\nOutput: partial"},
        {"All done", "", 0,
         "Programming result unclear. No success confirmation found in output:\nAll done"},
        {"Programming Complete", "", 0, ""},
    };
    for (const Case& c : cases) {
        tool_->script(
            {{{"output", {{{"stdout", c.out}}, {{"stderr", c.err}}}}, {"exitCode", c.exitCode}}});
        EXPECT_EQ(program(0, "PL-R070125-0001", "Stadex"),
                  c.message.empty()
                      ? ""
                      : "Exception: Failed to program FTDI device: Exception: " + c.message);
    }
    // The tool is still scripted to succeed from the last case, so this failure comes from the
    // serial's format alone.
    EXPECT_EQ(program(0, "PLATE-R5B1-0125-0001", "Stadex"),
              "Exception: Failed to program FTDI device: Exception: Invalid serial number "
              "format: PLATE-R5B1-0125-0001");
}

#ifdef Q_OS_UNIX
using test::FileSizeLimit;

// A working file that cannot be written whole fails the programming before the tool runs, and
// the tool's folder keeps the previous file whole rather than a cut one.
TEST_F(FtdiProgrammerTest, AWorkingFileThatFallsShortFailsAndLeavesThePreviousOneWhole) {
    ASSERT_EQ(program(0, "PL-R070125-0001", "Stadex"), "");
    const QByteArray previous = workingFile();
    // The limit below cuts the write only if the file is longer than it. The filled template has
    // 87 characters, which makes 174 bytes in UTF-16 and 176 with the mark.
    ASSERT_GT(previous.size(), 100);
    const QString path = QFileInfo(tool_->path()).absoluteDir().filePath("temp_config.xml");
    std::string failure;
    {
        // The limit ends with this block, before the checks. The new serial has the same length
        // but another last digit, so a replaced file would differ from the previous one.
        const FileSizeLimit limit(100);
        failure = program(0, "PL-R070125-0002", "Stadex");
    }
    EXPECT_TRUE(
        failure.starts_with("Exception: Failed to program FTDI device: Exception: Cannot "
                            "write " +
                            path.toStdString() + ": "))
        << failure;
    // The one call is from the first, successful run.
    EXPECT_EQ(tool_->calls().size(), 1u);
    EXPECT_EQ(workingFile(), previous);
}
#endif

TEST(FtdiEncodingTest, Utf16LeWithMarkOrUtf8) {
    const QString text = QString("A\u00e9\u4e2d");
    const QByteArray encoded = FTDIProgrammer::encodeUtf16Le(text);
    // The length 8 is given because the bytes contain zeros, at which a plain C string would end.
    // The literal is split before "A" because A is a hex digit and would be read as part of \xFE.
    EXPECT_EQ(encoded, QByteArray("\xFF\xFE"
                                  "A\x00\xE9\x00\x2D\x4E",
                                  8));
    EXPECT_EQ(FTDIProgrammer::decodeUtf16Le(encoded), text);
    EXPECT_EQ(FTDIProgrammer::decodeUtf16Le(QByteArray("caf\xC3\xA9")), QString("caf\u00e9"));
    // Not UTF-8 and no mark: UTF-16 LE from the first byte; a last odd byte is dropped.
    EXPECT_EQ(FTDIProgrammer::decodeUtf16Le(QByteArray("\xE9\x00\x41", 3)), QString("\u00e9"));
    EXPECT_EQ(FTDIProgrammer::decodeUtf16Le(QByteArray()), QString());
}

}  // namespace
}  // namespace vg
