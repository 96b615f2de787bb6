/*
 * Checks the value types that describe a device: sample rates, chips, firmware versions, serial
 * numbers, metadata and the entries for simulated devices. A device draws on several of them: its
 * channel count and chip come from the metadata where there is any, and the chip otherwise comes
 * from the serial number. The sample-rate tests follow one request from base rate and chip to the
 * label, the true frequency and the command bytes. The parsing tests settle what text that does
 * not fit turns into, which is a marked invalid version or revision 0 instead of an exception.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "core/errors.h"
#include "device/available_simulated_device.h"
#include "device/connection_type.h"
#include "device/device.h"
#include "device/serial_number.h"
#include "device/serial_number_for_cloud.h"

namespace vg {
namespace {

TEST(SampleRate, RequestsResolvePerChip) {
    struct Case {
        BaseRate base;
        ADCType adc;
        AdcSampleRate rate;
        const char* label;
        double actualFs;
        std::uint8_t code;
    };
    using enum BaseRate;
    using A = AdcSampleRate;
    // Each base rate names one rate per chip, and the chip of the request selects which one
    // applies. The codes do not rise with the rate: on the CS5530, 120 Hz has code 0 and 30 Hz has
    // code 3.
    const Case cases[] = {
        {ADS1220_20HZ_CS5530_30HZ, ADCType::ADS1220, A::SAMPLERATE_20HZ_ADS1220, "20 Hz", 20.0, 0},
        {ADS1220_50HZ_CS5530_60HZ, ADCType::ADS1220, A::SAMPLERATE_50HZ_ADS1220, "50 Hz", 88.77, 2},
        {ADS1220_150HZ_CS5530_120HZ, ADCType::ADS1220, A::SAMPLERATE_150HZ_ADS1220, "150 Hz",
         173.09, 3},
        {ADS1220_1000HZ_CS5530_960HZ, ADCType::ADS1220, A::SAMPLERATE_1000HZ_ADS1220, "1000 Hz",
         988.4, 6},
        {ADS1220_20HZ_CS5530_30HZ, ADCType::CS5530, A::SAMPLERATE_30HZ_CS5530, "30 Hz", 30.0, 3},
        {ADS1220_50HZ_CS5530_60HZ, ADCType::CS5530, A::SAMPLERATE_60HZ_CS5530, "60 Hz", 60.0, 1},
        {ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530, A::SAMPLERATE_120HZ_CS5530, "120 Hz", 120.0,
         0},
        {ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530, A::SAMPLERATE_960HZ_CS5530, "960 Hz", 960.0,
         10},
    };
    for (const Case& c : cases) {
        const SampleRate request(c.base, c.adc);
        SCOPED_TRACE(toString(c.base) + " " + toString(c.adc));
        EXPECT_EQ(request.getCorrespondingRate(), c.rate);
        EXPECT_EQ(request.toString(), c.label);
        // The label is a rounded name, not the frequency to calculate with: "50 Hz" on the ADS1220
        // really runs at 88.77 Hz.
        EXPECT_EQ(request.actualFs(), c.actualFs);
        // The chip's code sits in the middle, between a leading 1 and a closing 0; ADS1220 at 1000
        // Hz gives 1, 6, 0.
        EXPECT_EQ(request.toCmdIntList(), (std::array<std::uint8_t, 3>{1, c.code, 0}));
    }
    // The two CS5530 rates no request reaches still have their codes.
    EXPECT_EQ(sampleRateCmd(A::SAMPLERATE_240HZ_CS5530), 12);
    EXPECT_EQ(actualFs(A::SAMPLERATE_480HZ_CS5530), 480.0);
    EXPECT_EQ(toString(A::SAMPLERATE_480HZ_CS5530), "480 Hz");
}

TEST(DeviceEnums, TextForms) {
    EXPECT_EQ(toString(ADCType::CS5530), "ADCType.CS5530");
    EXPECT_EQ(toString(BaseRate::ADS1220_50HZ_CS5530_60HZ), "BaseRate.ADS1220_50HZ_CS5530_60HZ");
    EXPECT_EQ(toString(ConnectionType::simulated), "ConnectionType.simulated");
    // name gives the bare value, toString puts the type in front of it.
    EXPECT_EQ(name(ConnectionType::ble), "ble");
    EXPECT_EQ(toString(DeviceType::bleHub), "DeviceType.bleHub");
}

TEST(ADCType, JudgedFromTheSerial) {
    // The order of the checks decides: CABLE gives ADS1220 even with a dash, then PLATE or a dash
    // gives CS5530, and anything else, the empty serial included, gives ADS1220.
    const std::pair<const char*, ADCType> cases[] = {
        {"PLATE00", ADCType::CS5530},
        {"CABLE-R6B1-0125-0001", ADCType::ADS1220},  // CABLE wins over the dash
        {"GR-R010125-0001", ADCType::CS5530},
        {"GROIN00 (sim)", ADCType::ADS1220},
        {"", ADCType::ADS1220},
        {"plate-01", ADCType::CS5530},  // lower case: only the dash counts
        {"cable01", ADCType::ADS1220},
    };
    for (const auto& [serial, adc] : cases)
        EXPECT_EQ(adcTypeFromSerialNumber(serial), adc) << serial;
}

TEST(Device, DefaultsAndDerivedValues) {
    Device device;
    EXPECT_EQ(device.deviceType, DeviceType::notOurDevice);
    EXPECT_TRUE(device.firmwareVersion.isInvalid());
    EXPECT_FALSE(device.hasLastSentSampleRate());
    // An unsent rate throws instead of giving a default, so callers have to ask
    // hasLastSentSampleRate first.
    EXPECT_THROW(device.lastSentSampleRate(), StateError);
    EXPECT_EQ(device.channels(), 1);

    device.deviceType = DeviceType::plate;
    // A misleading serial on purpose: it points to ADS1220, so the metadata below has something to
    // overrule.
    device.serialNumber = "CABLE-like-but-a-plate";
    EXPECT_EQ(device.channels(), 0);  // no metadata yet
    EXPECT_EQ(device.adcType(), ADCType::ADS1220);
    device.metaData = StadexMetaData({1, 4, 2}, false, ADCType::CS5530);
    EXPECT_EQ(device.channels(), 1);
    EXPECT_EQ(device.adcType(), ADCType::CS5530);  // the metadata knows better than the serial
    // The count is worked out on each call, so a second plate joining later takes it from 1 to 2
    // without a further step.
    device.metaData->anotherConnected = true;
    EXPECT_EQ(device.channels(), 2);

    // These types have a fixed count. The metadata still says that a second plate is connected,
    // and the cable and hub below stay at 1 all the same.
    for (DeviceType type : {DeviceType::groin, DeviceType::nordic}) {
        device.deviceType = type;
        EXPECT_EQ(device.channels(), 2);
    }
    for (DeviceType type : {DeviceType::cable, DeviceType::bleHub}) {
        device.deviceType = type;
        EXPECT_EQ(device.channels(), 1);
    }

    device.setLastSentSampleRate({BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::ADS1220});
    EXPECT_EQ(device.lastSentSampleRate().actualFs(), 988.4);
    // A later rate replaces the earlier one, chip included.
    device.setLastSentSampleRate({BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530});
    EXPECT_EQ(device.lastSentSampleRate().actualFs(), 120.0);
}

TEST(StadexMetaData, TextForm) {
    const StadexMetaData meta({1, 4, 2}, true, ADCType::CS5530);
    EXPECT_EQ(meta.toString(),
              "StadexMetaData: 1.4.2, anotherConnected: true, adcType: ADCType.CS5530");
}

TEST(DeviceFirmwareVersion, FromString) {
    struct Case {
        const char* text;
        int major, minor, patch;
        bool invalid;
    };
    // One to three numbers parted by dots are accepted, and missing ones count as 0. Any fault,
    // such as an empty part, a blank, a fourth part or a number too large for an int, makes the
    // whole version invalid with -1 in all three places.
    const Case cases[] = {
        {"2", 2, 0, 0, false},      {"1.6", 1, 6, 0, false},
        {"1.6.3", 1, 6, 3, false},  {"1.6.3.4", -1, -1, -1, true},
        {"1.x", -1, -1, -1, true},  {"", -1, -1, -1, true},
        {"1..2", -1, -1, -1, true}, {"1.2.", -1, -1, -1, true},
        {" 1.2", -1, -1, -1, true}, {"99999999999", -1, -1, -1, true},
    };
    for (const Case& c : cases) {
        const auto v = DeviceFirmwareVersion::fromString(c.text);
        EXPECT_EQ(v.major(), c.major) << c.text;
        EXPECT_EQ(v.minor(), c.minor) << c.text;
        EXPECT_EQ(v.patch(), c.patch) << c.text;
        EXPECT_EQ(v.isInvalid(), c.invalid) << c.text;
    }
}

TEST(DeviceFirmwareVersion, TextEqualityAndOrder) {
    const auto invalid = DeviceFirmwareVersion::createInvalidVersion();
    EXPECT_EQ(invalid.toString(), "Invalid version (-1.-1.-1)");
    EXPECT_EQ(DeviceFirmwareVersion(1, 6, 0).versionString(), "1.6.0");
    // The flag takes no part in equality or hashing.
    EXPECT_EQ(invalid, DeviceFirmwareVersion(-1, -1, -1));
    // Equal versions must hash alike, or an unordered container would keep both.
    EXPECT_EQ(std::hash<DeviceFirmwareVersion>()(invalid),
              std::hash<DeviceFirmwareVersion>()(DeviceFirmwareVersion(-1, -1, -1)));

    // The parts are compared as numbers from the left: 10 is above 9, although "10" would sort
    // before "9" as text.
    EXPECT_GT(DeviceFirmwareVersion(1, 10, 0), DeviceFirmwareVersion(1, 9, 9));
    EXPECT_GT(DeviceFirmwareVersion(2, 0, 0), DeviceFirmwareVersion(1, 99, 99));
    EXPECT_GT(DeviceFirmwareVersion(1, 2, 4), DeviceFirmwareVersion(1, 2, 3));
    EXPECT_FALSE(DeviceFirmwareVersion(1, 2, 3) > DeviceFirmwareVersion(1, 2, 3));
    EXPECT_FALSE(DeviceFirmwareVersion(1, 9, 9) > DeviceFirmwareVersion(1, 10, 0));
}

TEST(SerialNumber, Revisions) {
    struct Case {
        const char* text;
        const char* trimmed;
        int revision;
    };
    // The revision is the number right after the R: two digits in "GR-R020125-0001", giving 2, and
    // the digits up to the B in "CB-R12B3-0125-1234", giving 12. Text that fits neither form keeps
    // its trimmed wording and gets revision 0.
    const Case cases[] = {
        {"CABLE-R3B1-0125-0042", "CABLE-R3B1-0125-0042", 3},
        {"GR-R020125-0001", "GR-R020125-0001", 2},
        {"PLATE12", "PLATE12", 0},
        {"  PL-R010125-01\t", "PL-R010125-01", 1},
        {"", "", 0},
        {"   ", "", 0},
        {"gr-R020125-0001", "gr-R020125-0001", 0},    // case-sensitive
        {"GR-R020125-00001", "GR-R020125-00001", 0},  // counter too long
        {"CB-R12B3-0125-1234", "CB-R12B3-0125-1234", 12},
        {"CABLE-R3B1-125-0042", "CABLE-R3B1-125-0042", 0},
    };
    for (const Case& c : cases) {
        const SerialNumber serial = SerialNumber::parse(c.text);
        EXPECT_EQ(serial.text(), c.trimmed) << c.text;
        EXPECT_EQ(serial.revision(), c.revision) << c.text;
    }
    // The blanks are removed before the comparison, so they do not make two serials differ.
    EXPECT_EQ(SerialNumber::parse(" PLATE12 "), SerialNumber::parse("PLATE12"));
}

TEST(SerialNumberForCloud, ReadsWithDefaults) {
    // An entry without any fields is still readable: serial and timestamp become empty, user and
    // computer "unknown".
    const auto empty = SerialNumberForCloud::fromJson(nlohmann::json::object());
    EXPECT_EQ(empty.serialNumber, "");
    EXPECT_EQ(empty.timestamp, "");
    EXPECT_EQ(empty.userEmail, "unknown");
    EXPECT_EQ(empty.pcName, "unknown");

    const auto full = SerialNumberForCloud::fromJson({{"serial_number", "PL-R010125-01"},
                                                      {"timestamp", 1717000000},
                                                      {"user_email", "a@b.c"},
                                                      {"pc_name", nullptr}});
    EXPECT_EQ(full.serialNumber, "PL-R010125-01");
    // A timestamp stored as a number is turned into its text.
    EXPECT_EQ(full.timestamp, "1717000000");
    EXPECT_EQ(full.userEmail, "a@b.c");
    // A null value is treated like a missing one.
    EXPECT_EQ(full.pcName, "unknown");
}

TEST(AvailableSimulatedDevice, EqualityIgnoresTheSecondPlateFlag) {
    // An absent second-plate flag and an explicit false are different values, which is what makes
    // the comparison with the next entry worth testing.
    const AvailableSimulatedDevice stadex("Stadex", "PLATE00", DeviceType::plate, std::nullopt,
                                          {1, 6, 0});
    const AvailableSimulatedDevice sameButSingle("Stadex", "PLATE00", DeviceType::plate, false,
                                                 {1, 6, 0});
    const AvailableSimulatedDevice newerFirmware("Stadex", "PLATE00", DeviceType::plate,
                                                 std::nullopt, {1, 7, 0});
    const AvailableSimulatedDevice otherSerial("Stadex", "PLATE00 (sim)", DeviceType::plate,
                                               std::nullopt, {1, 6, 0});
    EXPECT_EQ(stadex, sameButSingle);
    EXPECT_NE(stadex, newerFirmware);
    EXPECT_NE(stadex, otherSerial);
    // The hash has to leave out the flag as well: the first two entries fall together, and the
    // newer firmware makes the second element.
    std::unordered_set<AvailableSimulatedDevice> set{stadex, sameButSingle, newerFirmware};
    EXPECT_EQ(set.size(), 2u);

    // Read through the base interface, as code that does not know the kind of entry would do.
    const AvailableDeviceInterface& entry = stadex;
    EXPECT_EQ(entry.deviceType(), DeviceType::plate);
    EXPECT_EQ(entry.serialNumber(), "PLATE00");
}

}  // namespace
}  // namespace vg
