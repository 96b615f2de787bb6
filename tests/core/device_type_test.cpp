/*
 * Checks how device types are read from stored texts, serial numbers and integers, and how they
 * are turned back into text. Input that matches nothing gives notOurDevice rather than an error.
 */
#include "core/device_type.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

// Several spellings lead to one type, but each must match exactly: "plate" and "PLATE" are known,
// "Plate" is not.
TEST(DeviceType, FromStringIsExactAndCaseSensitive) {
    const std::pair<const char*, DeviceType> cases[] = {
        {"PL", DeviceType::plate},
        {"PLATE", DeviceType::plate},
        {"plate", DeviceType::plate},
        {"Plate", DeviceType::notOurDevice},
        {"stadex", DeviceType::plate},
        {"PLATE_DEVICE", DeviceType::plate},
        {"tenvo", DeviceType::cable},
        {"CB", DeviceType::cable},
        {"adlox", DeviceType::groin},
        {"GROIN_DEVICE", DeviceType::groin},
        {"harnex", DeviceType::nordic},
        {"NO", DeviceType::nordic},
        {"VG BLE", DeviceType::bleHub},
        {"vg ble", DeviceType::bleHub},
        {"Vg Ble", DeviceType::notOurDevice},
        {"BLE_HUB_DEVICE", DeviceType::bleHub},
        {"NOT_OUT_DEVICE", DeviceType::notOurDevice},
        {"", DeviceType::notOurDevice}};
    for (const auto& [text, type] : cases)
        EXPECT_EQ(deviceTypeFromString(text), type) << text;
    // For the values 0 to 4, both the toJson text and the name must read back to the same type, so
    // a new spelling in either needs its entry in deviceTypeFromString.
    for (int i = 0; i <= 4; ++i) {
        const auto type = static_cast<DeviceType>(i);
        EXPECT_EQ(deviceTypeFromString(toJson(type)), type);
        EXPECT_EQ(deviceTypeFromString(name(type)), type);
    }
}

// Case does not matter here, unlike in deviceTypeFromString: "pl-1" is a plate. A code such as PL-
// counts only at the start, so "X-PL-1" is refused, while the word in "My CABLE unit" is found
// inside the text.
TEST(DeviceType, FromSerialNumberAppliesTheRulesInOrder) {
    const std::pair<const char*, DeviceType> cases[] = {
        {"PL-2301-0042", DeviceType::plate}, {"pl-1", DeviceType::plate},
        {"GR-12", DeviceType::groin},        {"My CABLE unit", DeviceType::cable},
        {"nordic hub", DeviceType::nordic},  {"BR-7", DeviceType::bleHub},
        {"VG Bridge", DeviceType::bleHub},   {"no-5", DeviceType::nordic},
        {"CB-9", DeviceType::cable},         {"X-PL-1", DeviceType::notOurDevice},
        {"", DeviceType::notOurDevice}};
    for (const auto& [text, type] : cases) {
        EXPECT_EQ(deviceTypeFromSerialNumber(text), type) << text;
    }
}

TEST(DeviceType, IndexesTextsAndAnalysisKinds) {
    EXPECT_EQ(deviceTypeFromInt(3), DeviceType::plate);
    EXPECT_EQ(deviceTypeFromInt(0), DeviceType::groin);
    // Integers outside the known range, on either side, become notOurDevice.
    EXPECT_EQ(deviceTypeFromInt(6), DeviceType::notOurDevice);
    EXPECT_EQ(deviceTypeFromInt(-1), DeviceType::notOurDevice);
    EXPECT_EQ(toString(DeviceType::bleHub), "DeviceType.bleHub");
    EXPECT_EQ(toJson(DeviceType::notOurDevice), "NOT_OUT_DEVICE");
    EXPECT_EQ(displayName(DeviceType::cable), "Tenvo");
    EXPECT_EQ(displayName(DeviceType::bleHub), "Wireless Module");
    EXPECT_EQ(
        getAllowedAnalysisTypes(DeviceType::plate),
        (std::vector<AnalysisType>{AnalysisType::jump, AnalysisType::isometric, AnalysisType::pogo,
                                   AnalysisType::centerOfPressure, AnalysisType::movement}));
    // The hub allows no analysis at all, whereas an unrecognised device still allows isometric.
    EXPECT_TRUE(getAllowedAnalysisTypes(DeviceType::bleHub).empty());
    EXPECT_EQ(getAllowedAnalysisTypes(DeviceType::notOurDevice),
              std::vector<AnalysisType>{AnalysisType::isometric});
}

}  // namespace
}  // namespace vg
