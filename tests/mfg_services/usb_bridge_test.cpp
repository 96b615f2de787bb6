// Finding USB bridge chips: the output readers of PowerShell, wmic and the CP210x tool, the
// Windows chain of sources (run against stand-ins), the serial-port list used elsewhere, and
// the factory's choice of chip.
#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "mfg_services/cp2102_programmer_smt.h"
#include "mfg_services/ftdi_programmer.h"
#include "mfg_services/port_list_bridge_scanner.h"
#include "mfg_services/tools_fixture.h"
#include "mfg_services/usb_bridge_output_parser.h"
#include "mfg_services/usb_programmer_factory.h"
#include "mfg_services/windows_bridge_scanner.h"
#include "support/simulated_serial_port.h"

namespace vg {
namespace {

using Parser = UsbBridgeOutputParser;
using test::RunningTask;
using test::ToolStandin;

const UsbBridgeChip& cp210x = UsbBridgeChip::cp210x();
const UsbBridgeChip& ftdi = UsbBridgeChip::ftdi();

// Serial and name of each device, and that indices and numbers run from 0 and 1.
std::vector<std::pair<std::optional<std::string>, std::string>> summary(
    const std::vector<CP2102Device>& devices) {
    std::vector<std::pair<std::optional<std::string>, std::string>> result;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // These are EXPECT checks because gtest's ASSERT macros return without a value and would
        // not compile in a function that returns one.
        EXPECT_EQ(devices[i].index, int(i));
        EXPECT_EQ(devices[i].number, int(i) + 1);
        EXPECT_EQ(devices[i].location, 0);
        // The serial stays an optional, so a device without a serial (nullopt) differs from one
        // with an empty text.
        result.emplace_back(devices[i].serialNumber, devices[i].friendlyName);
    }
    return result;
}

using Summary = std::vector<std::pair<std::optional<std::string>, std::string>>;

TEST(UsbBridgeOutputParserTest, PowerShellScan) {
    struct Case {
        QString output;
        Summary devices;
    };
    // Raw strings keep the doubled backslashes, which JSON then reads as single ones. The serial
    // is the last part of a three-part instance id: "0001" is kept, "0" and "AB" give no serial,
    // and so does "USB\0001" with its two parts. In the array the number 7 is skipped without
    // using up an index, so four devices remain of five entries. A missing or null name becomes
    // the default name.
    const Case cases[] = {
        {"", {}},
        {"  null\r\n", {}},
        {"42", {}},
        // One device: a single object.
        {R"json({"FriendlyName": "Silicon Labs CP210x (COM3)", "InstanceId": "USB\\VID_10C4&PID_EA60\\0001"})json",
         {{"0001", "Silicon Labs CP210x (COM3)"}}},
        {R"([{"InstanceId": "USB\\VID_10C4&PID_EA60\\0"},
             7,
             {"FriendlyName": null, "InstanceId": "USB\\VID_10C4&PID_EA60\\AB"},
             {"InstanceId": "USB\\0001"},
             {"FriendlyName": "Bridge", "InstanceId": "USB\\VID_10C4&PID_EA60\\PL-R060125-0001"}])",
         {{std::nullopt, "CP210x USB to UART Bridge"},
          {std::nullopt, "CP210x USB to UART Bridge"},
          {std::nullopt, "CP210x USB to UART Bridge"},
          {"PL-R060125-0001", "Bridge"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(summary(Parser::parsePowerShellScan(c.output, cp210x)), c.devices)
            << c.output.toStdString();

    DebugLog::Capture log;
    EXPECT_TRUE(Parser::parsePowerShellScan("[{\"FriendlyName\": ", cp210x).empty());
    EXPECT_TRUE(log.contains("Failed to parse PowerShell JSON output: Exception: "));
    // This id holds neither vendor nor product, so the ids and the default name checked below can
    // only come from the chip passed in.
    const auto devices = Parser::parsePowerShellScan(R"({"InstanceId": "a\\b\\c12"})", ftdi);
    EXPECT_EQ(devices[0].vendorId, "0x0403");
    EXPECT_EQ(devices[0].productId, "0x6015");
    EXPECT_EQ(devices[0].friendlyName, "FTDI FT230X USB to UART");
}

TEST(UsbBridgeOutputParserTest, WmiScanAndToolList) {
    const QString wmi =
        "\r\nNode,DeviceID,Name\r\n"
        "PC,USB\\VID_10C4&PID_EA60\\0001,Silicon Labs CP210x USB to UART Bridge (COM3)\r\n"
        "PC,USB\\VID_10C4&PID_EA60\\PLR06\r\n"
        "PC,USB\\VID_0403&PID_6015\\XYZ,Other (COM4)\r\n"
        "PC,USB\\VID_10C4&PID_EA60\\  \r\n";
    // Of the four rows the FTDI one is filtered out. A given name loses its "(COM3)" here, unlike
    // in the PowerShell scan, a row without a name gets the default one, and a serial of blanks
    // counts as none.
    EXPECT_EQ(summary(Parser::parseWmiScan(wmi, cp210x)),
              (Summary{{std::nullopt, "Silicon Labs CP210x USB to UART Bridge"},
                       {"PLR06", "CP210x USB to UART Bridge"},
                       {std::nullopt, "CP210x USB to UART Bridge"}}));

    const QString list =
        "Devices:\n0: Silicon Labs CP2102 Serial: GR-R040125-0001\n1: CP2102N\nother line\n";
    // Lines that start with an index become devices, so the heading and "other line" give none.
    // The serial is the text after "Serial:", and the name is the default one whatever the line
    // says.
    EXPECT_EQ(summary(Parser::parseSmtList(list)),
              (Summary{{"GR-R040125-0001", "CP210x USB to UART Bridge"},
                       {std::nullopt, "CP210x USB to UART Bridge"}}));
}

TEST(UsbBridgeOutputParserTest, DetectionJudgements) {
    // The PowerShell judgement takes no chip: exit code 0 and some text other than blanks or "No
    // devices found" is enough. The WMI judgement gets the chip and looks for its ids in the text.
    EXPECT_TRUE(Parser::powerShellDetects(0, "\r\nStatus Class FriendlyName\r\nOK Ports ...\r\n"));
    EXPECT_FALSE(Parser::powerShellDetects(0, "  \r\n"));
    EXPECT_FALSE(Parser::powerShellDetects(0, "No devices found"));
    EXPECT_FALSE(Parser::powerShellDetects(1, "OK Ports"));
    EXPECT_TRUE(Parser::wmiDetects(0, "Node,Name\r\nPC,USB\\VID_0403&PID_6015\\X", ftdi));
    EXPECT_FALSE(Parser::wmiDetects(0, "Node,Name\r\nPC,USB\\VID_0403&PID_6015\\X", cp210x));
    // A failing exit code outweighs the text, even when both ids of the chip are in it.
    EXPECT_FALSE(Parser::wmiDetects(5, "VID_0403 PID_6015", ftdi));
}

SerialPortInfo bridgePort(std::string name, int vid, int pid, std::optional<std::string> serial) {
    SerialPortInfo port;
    port.name = std::move(name);
    // This reads port.name because the parameter has already been moved from.
    port.description = "USB bridge on " + port.name;
    port.usbVendorId = vid;
    port.usbProductId = pid;
    port.usbSerial = std::move(serial);
    return port;
}

class PortListBridgeTest : public test::ToolsFixture {
  protected:
    // The enumerator is declared before the scanner that is built on it, so it is constructed
    // first and destroyed last. Ports added later in a test are still seen by the scanner.
    test::SimulatedSerialPortEnumerator ports_;
    PortListBridgeScanner scanner_{ports_};
};

TEST_F(PortListBridgeTest, ListsBridgesOfTheChipFromThePortList) {
    ports_.addPort(
        {"/dev/ttyS0", "Built-in", std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    ports_.addPort(bridgePort("/dev/ttyUSB0", 0x0403, 0x6015, "NO-R030125-0004"));
    ports_.addPort(bridgePort("/dev/ttyUSB1", 0x10C4, 0xEA60, "GR-R040125-0001"));
    // An empty serial text from the port list has to come out as no serial.
    ports_.addPort(bridgePort("/dev/ttyUSB2", 0x10C4, 0xEA60, ""));
    RunningTask<std::vector<CP2102Device>> list(scanner_.listDevices(cp210x));
    // No process is started for a port list, so the task is finished without any waiting.
    ASSERT_TRUE(list.isDone());
    EXPECT_EQ(summary(list.value()), (Summary{{"GR-R040125-0001", "USB bridge on /dev/ttyUSB1"},
                                              {std::nullopt, "USB bridge on /dev/ttyUSB2"}}));
    EXPECT_EQ(list.value()[0].vendorId, "0x10C4");
}

TEST_F(PortListBridgeTest, FactoryPrefersTheCp210xAndInitialisesItsProgrammer) {
    UsbProgrammerFactory factory(tools(), scanner_);
    RunningTask<std::optional<std::string>> none(factory.detectChipType());
    EXPECT_EQ(none.value(), std::nullopt);

    // The factory looks at the ports anew on each call, so one factory gives none, then the FTDI
    // chip, then the CP210x as ports are added. The CP210x wins although its port was added last.
    ports_.addPort(bridgePort("/dev/ttyUSB0", 0x0403, 0x6015, "A"));
    RunningTask<std::optional<std::string>> onlyFtdi(factory.detectChipType());
    EXPECT_EQ(onlyFtdi.value(), "FTDI FT230X");
    ports_.addPort(bridgePort("/dev/ttyUSB1", 0x10C4, 0xEA60, "B"));
    RunningTask<std::optional<std::string>> both(factory.detectChipType());
    EXPECT_EQ(both.value(), "CP2102");

    // Without its tool the programmer cannot be initialised: none, and the reason is logged.
    DebugLog::Capture log;
    // The failure does not leave the task as an exception: the result is a null pointer, and the
    // log shows the text of both layers, each with its own "Exception: " prefix.
    RunningTask<std::unique_ptr<CP2102ProgrammerBase>> missing(factory.detectAndCreateProgrammer());
    ASSERT_TRUE(missing.isDone());
    EXPECT_EQ(missing.value(), nullptr);
    EXPECT_TRUE(
        log.contains("Failed to detect and create programmer: Exception: Failed to "
                     "initialize SMT programmer: Exception: CP210xSMT not found at " +
                     locator_->inToolsFolder("cp210x_programming/xpress/CP210xSMT").toStdString()));

    // Installing writes to a path of the present locator and does not rebuild it, so the factory
    // made above finds the tool on its next attempt.
    installTool("cp210x_programming/xpress/CP210xSMT");
    QDir().mkpath(locator_->inToolsFolder("cp210x_programming/xpress/Simplicity_Studio"));
    RunningTask<std::unique_ptr<CP2102ProgrammerBase>> made(factory.detectAndCreateProgrammer());
    ASSERT_TRUE(made.isDone());
    ASSERT_NE(made.value(), nullptr);
    // The cast looks at a borrowed pointer; the task's result still owns the programmer.
    EXPECT_NE(dynamic_cast<const CP2102ProgrammerSMT*>(made.value().get()), nullptr);
}

#ifndef Q_OS_WIN
TEST_F(PortListBridgeTest, WithoutWindowsToolsThePortListIsUsed) {
    const auto scanner = UsbBridgeScanner::forThisSystem(tools(), ports_);
    EXPECT_NE(dynamic_cast<PortListBridgeScanner*>(scanner.get()), nullptr);
}
#endif

// An empty subclass gives these tests a suite name of their own on the shared fixture.
class WindowsBridgeTest : public test::ToolsFixture {};

TEST_F(WindowsBridgeTest, ListingAsksPowerShellThenWmi) {
    ToolStandin powershell = configureTool(ManufacturingTools::powershell());
    ToolStandin wmic = configureTool(ManufacturingTools::wmic());
    // PowerShell succeeds here but reports "null", that is no devices, and this alone is enough
    // for WMI to be asked.
    powershell.script({{{"output", {{{"stdout", "null\r\n"}}}}}});
    wmic.script({{{"output",
                   {{{"stdout", "Node,DeviceID,Name\r\nPC,USB\\VID_10C4&PID_EA60\\0042\r\n"}}}}}});
    WindowsBridgeScanner scanner(tools());

    RunningTask<std::vector<CP2102Device>> list(scanner.listDevices(cp210x));
    ASSERT_TRUE(list.waitUntilDone());
    EXPECT_EQ(summary(list.value()), (Summary{{"0042", "CP210x USB to UART Bridge"}}));
    ASSERT_EQ(powershell.calls().size(), 1u);
    EXPECT_EQ(powershell.calls()[0].args,
              (QStringList{"-NoProfile", "-NonInteractive", "-Command", cp210x.scanCommand}));
    EXPECT_EQ(powershell.calls()[0].cwd, QFileInfo(powershell.path()).absolutePath());
    ASSERT_EQ(wmic.calls().size(), 1u);
    // The whole condition is one argument with no shell quoting around it; the percent signs are
    // the wildcards of LIKE.
    EXPECT_EQ(wmic.calls()[0].args, (QStringList{"path", "Win32_PnPEntity", "where",
                                                 "PNPDeviceID like '%VID_10C4&PID_EA60%'", "get",
                                                 "Name,DeviceID", "/format:csv"}));

    // A PowerShell that fails is logged and WMI answers.
    powershell.script({{{"exitCode", 1}}});
    DebugLog::Capture log;
    RunningTask<std::vector<CP2102Device>> again(scanner.listDevices(cp210x));
    ASSERT_TRUE(again.waitUntilDone());
    // The script given to wmic above is still in force, so the same device is found again.
    EXPECT_EQ(again.value().size(), 1u);
    EXPECT_TRUE(
        log.contains("PowerShell scan error: Exception: PowerShell query failed with exit code 1"));
}

TEST_F(WindowsBridgeTest, DetectionChainPrefersTheCp210x) {
    ToolStandin powershell = configureTool(ManufacturingTools::powershell());
    ToolStandin wmic = configureTool(ManufacturingTools::wmic());
    // PowerShell sees the FTDI chip; only WMI sees the CP210x.
    powershell.script({{{"whenArgs", "VID_0403"}, {"output", {{{"stdout", "OK USB"}}}}},
                       {{"output", {{{"stdout", "\r\n"}}}}}});
    wmic.script({{{"whenArgs", "VID_10C4"},
                  {"output", {{{"stdout", "Node,Name\r\nPC,USB\\VID_10C4&PID_EA60\\1\r\n"}}}}}});
    // For the CP210x PowerShell prints a blank line, which is no detection, and then WMI finds the
    // ids. The search ends there, before the FTDI chip is asked for.
    WindowsBridgeScanner scanner(tools());
    UsbProgrammerFactory factory(tools(), scanner);
    RunningTask<std::optional<std::string>> chip(factory.detectChipType());
    ASSERT_TRUE(chip.waitUntilDone());
    EXPECT_EQ(chip.value(), "CP2102");
    // One call shows that PowerShell was never asked about the FTDI chip, which its script would
    // have confirmed.
    EXPECT_EQ(powershell.calls().size(), 1u);
    // Counting from 0, argument 5 follows "get": detection requests the name alone, where listing
    // requests "Name,DeviceID".
    EXPECT_EQ(wmic.calls()[0].args[5], "Name");
}

TEST_F(WindowsBridgeTest, AHungQueryIsKilledAfterThirtySeconds) {
    ToolStandin powershell = configureTool(ManufacturingTools::powershell());
    powershell.script({{{"hang", true}}});
    // No wmic is configured: that source fails at once.
    WindowsBridgeScanner scanner(tools());
    DebugLog::Capture log;
    RunningTask<std::vector<CP2102Device>> list(scanner.listDevices(ftdi));
    // The clock may move only once the child has recorded its call; advancing earlier could pass
    // before the time-out has begun.
    ASSERT_TRUE(test::waitUntil([&] { return !powershell.calls().empty(); }));
    clock_.advance(std::chrono::seconds(29));
    // This waits 100 ms of real time while the manual clock stands at 29 seconds, to show that the
    // query is still running.
    EXPECT_FALSE(list.waitUntilDone(std::chrono::milliseconds(100)));
    // The clock now reaches 30 seconds, the limit named in the log message.
    clock_.advance(std::chrono::seconds(1));
    ASSERT_TRUE(list.waitUntilDone());
    EXPECT_TRUE(list.value().empty());
    EXPECT_TRUE(
        log.contains("PowerShell scan error: Exception: powershell timed out after 30 "
                     "seconds"));
    EXPECT_TRUE(log.contains("WMI scan error: Exception: wmic not found"));
    EXPECT_FALSE(test::processIsAlive(powershell.calls()[0].pid));
}

}  // namespace
}  // namespace vg
