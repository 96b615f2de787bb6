/*
 * Checks how serial ports are recognised as devices and how two device records are judged to be
 * one board. Hand-built port descriptions go through the parser, and the entries it returns are
 * compared by type, family name, serial and order. Some entries are then turned into device
 * records to show that the "?" place-holder never counts as a serial. The remaining cases compare
 * records by serial and connection number, check equality and hashing of entries, and filter a
 * port list down to USB bridges. The tests need no hardware and share no state beyond the two
 * helpers at the top.
 */
#include "device/usb_device_parser.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "device/device_from_usb_device.h"
#include "device/known_serial_number.h"
#include "device/lib_serial_port.h"

namespace vg {
namespace {

// Builds a port from just the hints a case needs; whatever is left out stays nullopt, so a match
// can be traced to the hint that was given.
SerialPortInfo port(std::string name, std::optional<std::string> description = std::nullopt,
                    std::optional<std::string> usbSerial = std::nullopt,
                    std::optional<std::string> usbProduct = std::nullopt) {
    SerialPortInfo info;
    info.name = std::move(name);
    info.description = std::move(description);
    info.usbSerial = std::move(usbSerial);
    info.usbProduct = std::move(usbProduct);
    // USB ids are filled in only when a USB serial or product is given. An empty serial still
    // counts as given, because the optional holds a value. A port with a name and description
    // alone has no ids set here, which is how the port list test gets its built-in ports.
    if (info.usbSerial || info.usbProduct) {
        info.usbVendorId = 0x0403;
        info.usbProductId = 0x6015;
    }
    return info;
}

std::vector<AvailableUsbDevice> classify(std::vector<SerialPortInfo> ports) {
    return UsbDeviceParser::extractAllDevices(ports);
}

TEST(UsbDeviceParserTest, EachOfTheSixTestsMatchesOnItsOwn) {
    struct Case {
        const char* why;
        SerialPortInfo port;
        DeviceType expected;
    };
    // Each port carries one telling hint and neutral text elsewhere, so a broken rule fails its
    // own case. For example, "USB Serial Port" names no family, which leaves "Adlox" in the USB
    // product as the sole reason for COM4 to be a groin device.
    const std::vector<Case> cases = {
        {"description names the family", port("COM3", "Stadex Force Plate"), DeviceType::plate},
        {"USB product names the family", port("COM4", "USB Serial Port", std::nullopt, "Adlox"),
         DeviceType::groin},
        {"USB serial holds the word", port("COM5", std::nullopt, "XNORDIC7"), DeviceType::nordic},
        {"USB serial starts with the prefix", port("COM6", std::nullopt, "CB-R020125-0001"),
         DeviceType::cable},
        {"name holds the word", port("/dev/serial/by-id/usb-GROIN_01"), DeviceType::groin},
        {"name holds the prefix anywhere", port("/dev/tty.usbserial-NO-5"), DeviceType::nordic},
        {"serial holds the word, prefix in the middle", port("COM7", std::nullopt, "XPLATE9"),
         DeviceType::plate},
        {"prefix in the middle of the name", port("/dev/by-id/x-PL-1"), DeviceType::plate},
    };
    for (const Case& c : cases) {
        const auto devices = classify({c.port});
        // ASSERT rather than EXPECT, because the lines below index the first entry and would read
        // past an empty list.
        ASSERT_EQ(devices.size(), 1u) << c.why;
        EXPECT_EQ(devices[0].deviceType(), c.expected) << c.why;
        EXPECT_EQ(devices[0].portName(), c.port.name) << c.why;
    }
}

TEST(UsbDeviceParserTest, PortsThatMatchNothing) {
    struct Case {
        const char* why;
        SerialPortInfo port;
    };
    // These are near misses that mark the limits of the rules. Matching is case-sensitive, a
    // prefix counts in a USB serial only at its start ("XPL-123" fails), family names are not
    // looked for in the serial, and words such as CABLE are not looked for in the description.
    const std::vector<Case> cases = {
        {"a plain serial port", port("/dev/ttyS0", "ttyS0")},
        {"prefix only in the middle of the USB serial", port("COM3", "USB Serial", "XPL-123")},
        {"lower-case serial", port("COM3", "USB Serial", "pl-r010125-01")},
        {"lower-case family name", port("COM3", "stadex plate", "A1B2")},
        {"family name in the USB serial", port("COM3", std::nullopt, "Tenvo-1")},
        {"word in the description", port("COM3", "CABLE adapter")},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(classify({c.port}).empty()) << c.why;
    EXPECT_TRUE(classify({}).empty());
}

TEST(UsbDeviceParserTest, EntriesCarryTheFamilyNameAndTheUsbSerial) {
    // COM3 is recognised by its serial prefix alone, yet its entry says "Stadex": the product name
    // comes from the matched type, not from the reported "FT230X Basic UART".
    const auto devices =
        classify({port("COM3", "USB Serial Device", "PL-R010125-01", "FT230X Basic UART"),
                  port("COM9", "Harnex Nordic")});
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0], AvailableUsbDevice("COM3", "Stadex", "PL-R010125-01", DeviceType::plate));
    // No USB serial: "?".
    EXPECT_EQ(devices[1], AvailableUsbDevice("COM9", "Harnex", "?", DeviceType::nordic));
}

TEST(UsbDeviceParserTest, ListedByTypeThenPortOrderAndOncePerMatchingType) {
    // The types come in the order plate, groin, nordic, cable, and ports of one type keep their
    // input order. COM2 matches twice, as plate by its serial and as cable by "Tenvo", so it is
    // listed in both groups; COM6 matches nothing and is absent.
    const auto devices = classify({
        port("COM1", "Tenvo"),
        port("COM2", "Tenvo", "PL-R010125-02"),  // a plate serial behind a cable description
        port("COM3", "Adlox"),
        port("COM4", "Stadex"),
        port("COM5", "Harnex"),
        port("COM6", "Modem"),
    });
    std::vector<std::pair<std::string, DeviceType>> got;
    for (const auto& d : devices)
        got.emplace_back(d.portName(), d.deviceType());
    const std::vector<std::pair<std::string, DeviceType>> expected = {
        {"COM2", DeviceType::plate},  {"COM4", DeviceType::plate}, {"COM3", DeviceType::groin},
        {"COM5", DeviceType::nordic}, {"COM1", DeviceType::cable}, {"COM2", DeviceType::cable}};
    EXPECT_EQ(got, expected);
}

// "?" only holds the place of a USB serial the port did not report: the entry, the device the
// link builds from it and what they lend to screens, labels and records have no serial then.
TEST(KnownSerialNumberTest, APlaceHolderIsNoSerial) {
    const struct {
        const char* why;
        std::optional<std::string> usbSerial;
        std::optional<std::string> known;
    } cases[] = {
        {"a programmed bridge", "PL-R010125-01", "PL-R010125-01"},
        {"no USB serial", std::nullopt, std::nullopt},
        {"an empty USB serial", "", std::nullopt},
        {"a serial holding a question mark", "PL-?", "PL-?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The description "Stadex" makes the port a plate whatever its serial is, so there is an
        // entry to look at even in the cases without one.
        const auto devices = classify({port("COM3", "Stadex", c.usbSerial)});
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_EQ(devices[0].hasSerialNumber(), c.known.has_value());
        const Device device = deviceFromUsbDevice(devices[0]);
        EXPECT_EQ(knownSerialNumber(device), c.known);
        // A record holds plain text, so a missing serial is stored as empty text and the "?" never
        // reaches it.
        EXPECT_EQ(recordedSerialNumber(device), c.known.value_or(""));
    }
}

// Two records are of one board only when the board says so: the same known serial, or, for a
// board without one, the same unbroken connection. Neither a place-holder nor an empty text
// makes two boards one.
TEST(KnownSerialNumberTest, OneBoardOnlyBySerialOrOneConnection) {
    const auto device = [](std::string serial, std::uint64_t connection) {
        Device d;
        d.deviceType = DeviceType::cable;
        d.serialNumber = std::move(serial);
        d.connectionNumber = connection;
        return d;
    };
    // Known serials decide first: two different ones are two boards even on connection 1. The
    // connection number decides when at least one serial is missing, so "CABLE-1" and "?" on
    // connection 5 are one board. Number 0 means that no connection read the record, so it matches
    // nothing, not even another 0.
    const struct {
        const char* why;
        Device a;
        Device b;
        bool same;
    } cases[] = {
        {"one serial, reconnected", device("CABLE-1", 1), device("CABLE-1", 2), true},
        {"two serials", device("CABLE-1", 1), device("CABLE-2", 1), false},
        {"no serial, one connection", device("?", 3), device("?", 3), true},
        {"no serial, reconnected or another", device("?", 3), device("?", 4), false},
        {"empty serials, reconnected", device("", 3), device("", 4), false},
        {"a serial and none, one connection", device("CABLE-1", 5), device("?", 5), true},
        {"read by no connection", device("?", 0), device("?", 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(isSameDevice(c.a, c.b), c.same);
        // The answer must not depend on which record comes first, which matters most for the pair
        // where only one side has a serial.
        EXPECT_EQ(isSameDevice(c.b, c.a), c.same);
    }
    // Serial and connection both agree here, so the differing device type alone must keep the
    // records apart.
    Device plate = device("CABLE-1", 1);
    plate.deviceType = DeviceType::plate;
    EXPECT_FALSE(isSameDevice(plate, device("CABLE-1", 1)));

    EXPECT_TRUE(isSameSerialNumber("PL-1", "PL-1"));
    EXPECT_FALSE(isSameSerialNumber("PL-1", "PL-2"));
    EXPECT_FALSE(isSameSerialNumber("?", "?"));
    EXPECT_FALSE(isSameSerialNumber("", ""));
    // The two calls may run in either order; the check only needs successive numbers to differ,
    // which is what keeps a reconnected board without a serial from passing as the earlier one.
    EXPECT_NE(Device::nextConnectionNumber(), Device::nextConnectionNumber());
}

// One unbroken connection only where a connection numbered both records alike: two records
// that no connection numbered are not taken for one connection.
TEST(KnownSerialNumberTest, OneConnectionOnlyByOneConnectionNumber) {
    const auto read = [](std::uint64_t connection) {
        Device d;
        d.serialNumber = "?";
        d.connectionNumber = connection;
        return d;
    };
    EXPECT_TRUE(isSameConnection(read(7), read(7)));
    EXPECT_FALSE(isSameConnection(read(7), read(8)));
    EXPECT_FALSE(isSameConnection(read(0), read(0)));
    EXPECT_FALSE(isSameConnection(read(0), read(7)));
}

TEST(AvailableUsbDeviceTest, EqualityAndHashCoverAllFourFields) {
    // Each unequal entry below differs from this one in exactly one field, so a field dropped from
    // the comparison fails its own line.
    const AvailableUsbDevice a("COM3", "Stadex", "PL-1", DeviceType::plate);
    EXPECT_EQ(a, AvailableUsbDevice("COM3", "Stadex", "PL-1", DeviceType::plate));
    EXPECT_NE(a, AvailableUsbDevice("COM4", "Stadex", "PL-1", DeviceType::plate));
    EXPECT_NE(a, AvailableUsbDevice("COM3", "Tenvo", "PL-1", DeviceType::plate));
    EXPECT_NE(a, AvailableUsbDevice("COM3", "Stadex", "PL-2", DeviceType::plate));
    EXPECT_NE(a, AvailableUsbDevice("COM3", "Stadex", "PL-1", DeviceType::cable));

    // A rebuilt list finds the user's choice again.
    const std::unordered_set<AvailableUsbDevice> choices = {a};
    // The lookup uses a separately built entry, so it succeeds only if equal entries also hash
    // alike.
    EXPECT_TRUE(choices.contains(AvailableUsbDevice("COM3", "Stadex", "PL-1", DeviceType::plate)));
    EXPECT_EQ(a.toString(),
              "AvailableUsbDevice(portName: COM3, productName: Stadex, serialNumber: PL-1, "
              "deviceType: DeviceType.plate)");
}

// The system's port list offers only ports a device can sit behind: USB serial bridges (a blank
// device has no name of ours yet, so the bridge alone qualifies), never the built-in UARTs.
TEST(DevicePortsTest, OnlyUsbSerialBridgesAreOffered) {
    // Set up by hand because port() adds ids only along with a serial or product, and this bridge
    // has ids but neither of those.
    SerialPortInfo blankBridge;
    blankBridge.name = "/dev/ttyUSB0";
    blankBridge.usbVendorId = 0x10C4;
    blankBridge.usbProductId = 0xEA60;
    SerialPortInfo acm;
    acm.name = "/dev/ttyACM0";
    acm.usbVendorId = 0x0483;
    acm.usbProductId = 0x5740;
    // Built-in ports and bridges alternate, so the expected result also shows that the filter
    // keeps the input order.
    const std::vector<SerialPortInfo> all{port("/dev/ttyS0", "ttyS0"), blankBridge,
                                          port("/dev/ttyS1"), acm,
                                          port("/dev/ttyUSB1", "FT231X", "PL-R010124-0001")};
    std::vector<std::string> offered;
    for (const SerialPortInfo& info : LibSerialPortEnumerator::devicePorts(all))
        offered.push_back(info.name);
    EXPECT_EQ(offered, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyUSB1"}));
}

}  // namespace
}  // namespace vg
