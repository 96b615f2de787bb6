// The rules that turn esptool's and the NVS scripts' output into progress, status texts,
// failure messages and read-back entries; wmic's port list.
#include <gtest/gtest.h>

#include "mfg_services/esp32_flash_output.h"
#include "mfg_services/esp32_nvs_output.h"
#include "mfg_services/esp32_serial_port_detector.h"

namespace vg {
namespace {

using Report = ESP32FlashOutput::Report;

// A Report pairs an optional percentage with a status text, and an empty one means that the piece
// has nothing to show. The percentage is missing where the output says nothing about progress,
// which is not the same as the 0.0 that erasing reports.
TEST(ESP32FlashOutputTest, OutputPieces) {
    // A percentage goes before other matches: the first piece also holds "Hash of data verified.",
    // yet it reports 45 and not 100. With two percentages in a piece the first one counts, so 7
    // and not 9. The space before the percent sign is optional, and a "Writing at" without a
    // number gives nothing.
    const std::pair<QString, Report> cases[] = {
        {"Writing at 0x00010000... (45 %)\nHash of data verified.",
         {45.0, "Flashing firmware... 45%"}},
        {"Writing at 0x0001c000... (7%)\rWriting at 0x00020000... (9 %)",
         {7.0, "Flashing firmware... 7%"}},
        {"Writing at 0x00010000...", {}},
        {"Chip is ESP32-S3 (revision v0.2)", {std::nullopt, "Connected to ESP32 device"}},
        {"Erasing flash (this may take a while)...", {0.0, "Erasing flash memory..."}},
        {"Compressed 190000 bytes to 100000...", {std::nullopt, "Compressing firmware..."}},
        {"Hash of data verified.", {100.0, "Firmware verified successfully"}},
        {"Hard resetting via RTS pin...",
         {std::nullopt, "Resetting device... You may need to reconnect the device."}},
        {"esptool.py v4.7.0", {}},
    };
    for (const auto& [piece, report] : cases)
        EXPECT_EQ(ESP32FlashOutput::forOutput(piece), report) << piece.toStdString();
}

// Error output is read twice: forError gives a short line for a single piece, or nothing if the
// piece is not recognised, and failureMessage gives the full advice once the run has failed.
TEST(ESP32FlashOutputTest, ErrorPiecesAndExitFailures) {
    EXPECT_EQ(ESP32FlashOutput::forError("PermissionError(13)", "COM9"),
              "ERROR: Cannot access port COM9. Is it in use?");
    EXPECT_EQ(ESP32FlashOutput::forError("A fatal error occurred: Failed to connect", "COM9"),
              "ERROR: Failed to connect to ESP32. Is it in bootloader mode?");
    EXPECT_EQ(ESP32FlashOutput::forError("Invalid head of packet (0x1B)", "COM9"),
              "ERROR: Communication error. Try a different USB cable.");
    EXPECT_EQ(ESP32FlashOutput::forError("warning", "COM9"), std::nullopt);

    // The port name in the advice is the one passed as the second argument.
    EXPECT_EQ(ESP32FlashOutput::failureMessage("serial.SerialException: could not open port "
                                               "'COM9'",
                                               "COM9"),
              "Cannot access port COM9. Please check:\n1. Port is not in use by another "
              "application\n2. You have permission to access the port\n3. The device is properly "
              "connected");
    EXPECT_EQ(ESP32FlashOutput::failureMessage("Failed to connect to ESP32-S3", "COM9"),
              "Failed to connect to ESP32. Please check:\n1. Device is in bootloader mode\n2. "
              "Correct port is selected\n3. USB cable is working properly");
    // Text that fits no rule is passed on behind a general prefix, so the cause is not lost.
    EXPECT_EQ(ESP32FlashOutput::failureMessage("bad image", "COM9"), "Flash failed: bad image");
    // The reset line is found inside a longer text. "Leaving..." alone does not count as success.
    EXPECT_TRUE(ESP32FlashOutput::showsSuccess("...Hard resetting via RTS pin..."));
    EXPECT_FALSE(ESP32FlashOutput::showsSuccess("Leaving..."));
}

TEST(ESP32NvsOutputTest, LineTables) {
    // Each line is tried against the rules in a fixed order, so moving a rule can change the
    // status of a line that fits two of them. A line that fits none gives nullopt, not an empty
    // text.
    const std::pair<QString, std::optional<std::string>> outputLines[] = {
        {"Generating NVS partition for CABLE", "Generating NVS partition..."},
        {"Generated NVS CSV: nvs.csv", "NVS CSV created..."},
        {"Binary created: nvs_partition.bin", "NVS binary created..."},
        {"Flashing NVS partition at 0x9000", "Flashing to device..."},
        {"Writing at 0x00009000... (100 %)", "Writing NVS data..."},
        {"Hash of data verified.", "NVS verified on device!"},
        {"SUCCESS! Serial written", "NVS programmed successfully!"},
        {"Connecting to /dev/ttyUSB0", "Connecting to ESP32..."},
        {"Detected ESP32-S3", "ESP32 detected..."},
        // The first rule that holds decides.
        {"Generating NVS partition... SUCCESS!", "Generating NVS partition..."},
        {"other", std::nullopt},
    };
    for (const auto& [line, status] : outputLines)
        EXPECT_EQ(ESP32NvsOutput::forOutputLine(line), status) << line.toStdString();

    // Unlike the flash rules, these get no port, so the message cannot name one.
    EXPECT_EQ(ESP32NvsOutput::forErrorLine("Access is denied."),
              "ERROR: Cannot access port. Is it in use?");
    EXPECT_EQ(ESP32NvsOutput::forErrorLine("Failed to connect to ESP32"),
              "ERROR: Cannot connect to ESP32");
    EXPECT_EQ(ESP32NvsOutput::forErrorLine("open: No such file or directory"),
              "ERROR: Missing required file");
    EXPECT_EQ(ESP32NvsOutput::forErrorLine("Traceback"), std::nullopt);
}

// The advice depends on what is missing. The partition generator and esptool each lead to their
// own install command, and a busy port or a failed connection leads to a checklist.
TEST(ESP32NvsOutputTest, ExitFailures) {
    EXPECT_EQ(ESP32NvsOutput::failureMessage("Failed to connect", "COM4"),
              "Failed to connect to ESP32. Please check:\n1. Device is in bootloader mode (or "
              "will auto-reset)\n2. Correct port is selected\n3. USB cable is working properly");
    EXPECT_EQ(ESP32NvsOutput::failureMessage("ModuleNotFoundError: No module named "
                                             "'esp_idf_nvs_partition_gen'",
                                             "COM4"),
              "NVS partition generator not found. Please install:\npip install "
              "esp-idf-nvs-partition-gen");
    EXPECT_EQ(ESP32NvsOutput::failureMessage("esptool: command not found", "COM4"),
              "esptool.py not found. Please install:\npip install esptool");
    // Only the first 37 characters are compared, which is exactly the length of the expected text,
    // so the checklist after it is not pinned here.
    EXPECT_EQ(ESP32NvsOutput::failureMessage("could not open port COM4", "COM4").substr(0, 37),
              "Cannot access port COM4. Please check");
    EXPECT_EQ(ESP32NvsOutput::failureMessage("boom", "COM4"), "Python script failed: boom");
}

TEST(ESP32NvsOutputTest, VerificationEntries) {
    // The lines cover the forms an entry may take: indented, ended by \r\n, with or without
    // quotes, with a second equals sign, and repeated. The last three lines must add nothing to
    // the result.
    const QString output =
        "Reading nvs_partition.bin\n"
        "  manufacturer = \"Vigrant\"\r\n"
        "product_name = Tenvo = cable\n"
        "serial_string = \"CABLE-R6B1-0125-0001\"\n"
        "serial_string = \"CABLE-R6B1-0125-0002\"\n"
        "other_key = 5\n"
        "serial_string_note: nothing\n"
        "All expected entries found and verified!\n";
    // A line is split at its first equals sign, so product_name keeps "Tenvo = cable". Quotes and
    // the carriage return are removed, a repeated serial_string keeps the later value, 0002, and
    // other_key is dropped although it has the form of an entry.
    EXPECT_EQ(ESP32NvsOutput::entries(output),
              (std::map<std::string, std::string>{{"manufacturer", "Vigrant"},
                                                  {"product_name", "Tenvo = cable"},
                                                  {"serial_string", "CABLE-R6B1-0125-0002"}}));
    // Both signs are needed: exit code 0 and the script's closing line. The same output with code
    // 1 fails, and so does code 0 with an entry but no closing line.
    EXPECT_TRUE(ESP32NvsOutput::verified(0, output));
    EXPECT_FALSE(ESP32NvsOutput::verified(1, output));
    EXPECT_FALSE(ESP32NvsOutput::verified(0, "serial_string = X"));
}

// The list has padded names and lines that end in \r\r\n. The heading, the blank line and COMX,
// which has no number, are dropped. The order of the output is kept; sorting as text would put
// COM12 before COM3.
TEST(ESP32SerialPortDetectorTest, WmicPortList) {
    EXPECT_EQ(ESP32SerialPortDetector::parseWmicPorts("DeviceID  \r\r\nCOM3      \r\r\n"
                                                      "COM12     \r\r\n\r\r\nCOMX\r\n"),
              (std::vector<std::string>{"COM3", "COM12"}));
    // Empty output gives an empty list and no error.
    EXPECT_TRUE(ESP32SerialPortDetector::parseWmicPorts("").empty());
}

}  // namespace
}  // namespace vg
