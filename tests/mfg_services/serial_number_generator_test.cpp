// Serial-number forms, the next-serial rule and the programmers' serial checks.
#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "mfg_services/cp2102_programmer_smt.h"
#include "mfg_services/esp32_programmer.h"
#include "mfg_services/ftdi_programmer.h"
#include "mfg_services/serial_number_generator.h"
#include "platform/failure.h"

namespace vg {
namespace {

// Checks the rules that turn a device type, an optional revision and a month into a serial, and
// the programmer checks that take or reject one. A form from formFor goes with a date code and the
// known serials into nextSerialNumber, while typeOfSerial reads a finished serial back to its
// type. One test joins both halves: a programmer's check steers revisionAcceptedBy, and the serial
// made from that choice must pass the same check. The tests are tables of inputs and results and
// share no fixture, so a new form or revision usually means new rows in several of them.
TEST(SerialNumberGeneratorTest, FormsByDeviceTypeAndRevision) {
    struct Case {
        DeviceType type;
        std::optional<std::string> revision;
        SerialNumberForm form;
    };
    // The last field says whether a dash parts the revision from the date code: PL with R07 and
    // false gives PL-R070125-0001, PLATE with R5B1 and true gives PLATE-R5B1-0125-0001. Groin,
    // nordic and plate get the undashed form when no revision is asked for.
    const Case cases[] = {
        {DeviceType::groin, std::nullopt, {"GR", "R04", false}},
        {DeviceType::groin, "R3B1", {"GROIN", "R3B1", true}},
        {DeviceType::nordic, std::nullopt, {"NO", "R03", false}},
        {DeviceType::nordic, "R2B1", {"NORDIC", "R2B1", true}},
        {DeviceType::plate, std::nullopt, {"PL", "R07", false}},
        {DeviceType::plate, "R5B1", {"PLATE", "R5B1", true}},
        // The cable device and the wireless module ignore the revision asked for.
        {DeviceType::cable, "R3B1", {"CABLE", "R6B1", true}},
        {DeviceType::cable, std::nullopt, {"CABLE", "R6B1", true}},
        {DeviceType::bleHub, std::nullopt, {"BRIDGE", "R2B1", true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialNumberGenerator::formFor(c.type, c.revision), c.form) << toString(c.type);

    // FAIL is reached only when formFor returns normally. It returns from the test rather than
    // throwing, so the handler below cannot swallow it.
    try {
        SerialNumberGenerator::formFor(DeviceType::notOurDevice, std::nullopt);
        FAIL();
    } catch (const Failure& e) {
        // The message comes bare from here; the service tests see the same text with "Exception: "
        // in front.
        EXPECT_STREQ(e.what(), "Unsupported device type: DeviceType.notOurDevice");
    }
}

// A serial names its type by its prefix in either form; "NORDIC-" is not "NO-" and a prefix
// without its dash names nothing.
TEST(SerialNumberGeneratorTest, TheTypeASerialNames) {
    // CB- is read as a cable although formFor gives that type only CABLE. Matching is case
    // sensitive, and an unknown or empty serial gives nullopt instead of an exception.
    const std::pair<const char*, std::optional<DeviceType>> rows[] = {
        {"PLATE-R5B1-0125-0001", DeviceType::plate},
        {"PL-R070125-0001", DeviceType::plate},
        {"GROIN-R3B1-0125-0001", DeviceType::groin},
        {"GR-R041226-0001", DeviceType::groin},
        {"NORDIC-R2B1-0125-0001", DeviceType::nordic},
        {"NO-R030125-0001", DeviceType::nordic},
        {"CABLE-R6B1-0125-0001", DeviceType::cable},
        {"CB-R060125-0001", DeviceType::cable},
        {"BRIDGE-R2B1-0125-0001", DeviceType::bleHub},
        {"PLATER5B1", std::nullopt},
        {"gr-r041226-0001", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [serial, type] : rows)
        EXPECT_EQ(SerialNumberGenerator::typeOfSerial(serial), type) << serial;
}

// The day is dropped, so a whole month shares one code, and both parts are padded to two digits.
// Only the last two digits of the year remain: July 2100 gives 0700.
TEST(SerialNumberGeneratorTest, DateCodeIsMonthThenTwoDigitYear) {
    EXPECT_EQ(SerialNumberGenerator::dateCode(QDate(2025, 1, 31)), "0125");
    EXPECT_EQ(SerialNumberGenerator::dateCode(QDate(2009, 12, 1)), "1209");
    EXPECT_EQ(SerialNumberGenerator::dateCode(QDate(2100, 7, 4)), "0700");
}

TEST(SerialNumberGeneratorTest, NextCounterCountsOnlyTheSameStem) {
    const SerialNumberForm plateNew{"PL", "R07", false};
    const SerialNumberForm plateLegacy{"PLATE", "R5B1", true};
    struct Case {
        SerialNumberForm form;
        std::vector<std::string> existing;
        std::string next;
    };
    // The next counter is the highest matching one plus one, whatever the order or length of the
    // list: 0042 and 0007 give 0043, not 0003 or 0008. With no match it starts at 0001.
    const Case cases[] = {
        {plateNew, {}, "PL-R070125-0001"},
        {plateNew, {"PL-R070125-0042", "PL-R070125-0007"}, "PL-R070125-0043"},
        // Another month, revision or form, a longer counter or junk do not count.
        {plateNew,
         {"PL-R071224-0099", "PL-R060125-0050", "PLATE-R5B1-0125-0070", "PL-R070125-00123",
          "PL-R070125-12a4", "", "pl-r070125-0500"},
         "PL-R070125-0001"},
        {plateLegacy, {"PLATE-R5B1-0125-0009", "PL-R070125-0300"}, "PLATE-R5B1-0125-0010"},
        // The largest four-digit counter is followed by a five-digit one.
        {plateNew, {"PL-R070125-9999"}, "PL-R070125-10000"},
    };
    // The date code is passed in as text, so the result does not depend on today's date.
    for (const Case& c : cases)
        EXPECT_EQ(SerialNumberGenerator::nextSerialNumber(c.form, "0125", c.existing), c.next);
}

// The form asked for follows the bridge's own check: a CP210x plate takes the legacy form (its
// new-form plate revision is R06, the generator's R07), an FTDI bridge and every other CP210x
// device the new form; whatever is chosen, the check takes what the generator then makes.
TEST(SerialNumberGeneratorTest, TheRevisionAskedForIsOneTheBridgeAccepts) {
    using Check = bool (*)(const std::string&, DeviceType);
    struct Case {
        Check check;
        DeviceType type;
        std::optional<std::string> revision;
    };
    // An empty revision stands for nullopt, which means the form that formFor gives by default.
    for (const Case& c :
         {Case{&CP2102ProgrammerSMT::acceptsSerialNumber, DeviceType::plate, "R5B1"},
          Case{&CP2102ProgrammerSMT::acceptsSerialNumber, DeviceType::groin, {}},
          Case{&CP2102ProgrammerSMT::acceptsSerialNumber, DeviceType::nordic, {}},
          Case{&FTDIProgrammer::acceptsSerialNumber, DeviceType::plate, {}},
          Case{&FTDIProgrammer::acceptsSerialNumber, DeviceType::groin, {}}}) {
        // revisionAcceptedBy works with a check of the serial alone, so the device type is bound
        // here.
        const auto accepts = [&c](const std::string& serial) { return c.check(serial, c.type); };
        const std::optional<std::string> revision =
            SerialNumberGenerator::revisionAcceptedBy(c.type, accepts);
        EXPECT_EQ(revision, c.revision) << toString(c.type);
        // For the CP210x plate this makes PLATE-R5B1-1226-0001 and for the FTDI plate
        // PL-R071226-0001. Passing it back through the check catches a revision that changes in
        // the generator but not in the programmer.
        const std::string made = SerialNumberGenerator::nextSerialNumber(
            SerialNumberGenerator::formFor(c.type, revision), "1226", {});
        EXPECT_TRUE(accepts(made)) << made;
    }
    EXPECT_EQ(SerialNumberGenerator::legacyRevision(DeviceType::cable), "R6B1");
    // Unlike formFor, legacyRevision answers an unsupported type with nullopt and does not throw.
    EXPECT_EQ(SerialNumberGenerator::legacyRevision(DeviceType::notOurDevice), std::nullopt);
}

TEST(SerialNumberChecksTest, BridgeAndEsp32ChecksAcceptTheirForms) {
    struct Case {
        std::string serial;
        DeviceType type;
        bool cp210x;
        bool ftdi;
    };
    // The FTDI check stops at 15 characters, exactly the length of PL-R070125-0001, so the 20
    // characters of PLATE-R5B1-0125-0001 cannot pass. Revision and type count as well:
    // PL-R060125-0001 fits but is refused by FTDI, and a groin serial is refused for a plate.
    const Case cases[] = {
        {"PL-R070125-0001", DeviceType::plate, false, true},
        {"PL-R060125-0001", DeviceType::plate, true, false},
        {"PLATE-R5B1-0125-0001", DeviceType::plate, true, false},
        {"GR-R040125-0001", DeviceType::groin, true, true},
        {"GROIN-R3B1-0125-0001", DeviceType::groin, true, false},
        {"NO-R030125-0001", DeviceType::nordic, true, true},
        {"NORDIC-R2B1-0125-0001", DeviceType::nordic, true, false},
        {"CB-R060125-0001", DeviceType::cable, true, true},
        {"CABLE-R3B1-0125-0001", DeviceType::cable, true, false},
        {"GR-R04012-0001", DeviceType::groin, false, false},
        {"GR-R040125-00012", DeviceType::groin, false, false},
        {"gr-r040125-0001", DeviceType::groin, false, false},
        {"GR-R040125-0001", DeviceType::plate, false, false},
        {"BRIDGE-R2B1-0125-0001", DeviceType::bleHub, false, false},
        {"", DeviceType::plate, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CP2102ProgrammerSMT::acceptsSerialNumber(c.serial, c.type), c.cp210x) << c.serial;
        EXPECT_EQ(FTDIProgrammer::acceptsSerialNumber(c.serial, c.type), c.ftdi) << c.serial;
    }
    EXPECT_FALSE(CP2102ProgrammerSMT::acceptsSerialNumber(std::string(64, 'A'), DeviceType::plate));

    // The capture has to exist before the call whose message is looked for. The serial below has
    // 16 characters, one over the limit.
    DebugLog::Capture log;
    EXPECT_FALSE(FTDIProgrammer::acceptsSerialNumber("GR-R040125-00010", DeviceType::groin));
    EXPECT_TRUE(log.contains("FTDI Debug: Serial length validation failed (max 15 chars)"));

    // The ESP32 check takes no device type and must match the whole text. One that looked only at
    // the beginning would let the trailing space, the newline and the ";x" through.
    const std::pair<std::string, bool> esp32[] = {
        {"CABLE-R6B1-0125-0001", true},    {"BRIDGE-R2B1-0125-0001", true},
        {"cable-r6b1-0125-0001", false},   {"CABLE-R6B1-0125-0001 ", false},
        {"CB-R060125-0001", false},        {"CABLE-R6B1-0125-0001\n", false},
        {"CABLE-R6B1-0125-0001;x", false}, {"", false},
    };
    for (const auto& [serial, valid] : esp32)
        EXPECT_EQ(ESP32Programmer::validateSerialNumber(serial), valid) << serial;
}

}  // namespace
}  // namespace vg
