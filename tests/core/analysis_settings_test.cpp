/*
 * Pins down the defaults of the isometric and pogo analysis settings, their stored JSON form and
 * how strictly that form is read. The isometric tests start either from the defaults of a device
 * or from one complete stored object, which they then alter. Reading treats members unevenly: some
 * fall back to a default when absent, while others must be present, and a wrong type usually ends
 * in a TypeError. The stored form matters most here, since settings saved earlier must stay
 * readable.
 */
#include "core/analysis_settings.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// A complete object that reads without error, built anew on each call so that tests can alter
// their copy. It leaves out bwPercentageThreshold, which would take precedence over
// isometricPercentageThreshold.
Json storedSettings() {
    return Json{{"deviceType", "GROIN_DEVICE"},
                {"isometricMode", "advanced"},
                {"minFrcThres", 30},
                {"minTrialTime", 300},
                {"peakHysteresisThres", 0.3},
                {"centMovAvgWindowTime", 100},
                {"isometricPercentageThreshold", 20},
                {"findBw", true}};
}

TEST(IsometricAnalysisSettings, DefaultsPerDevice) {
    struct Case {
        DeviceType type;
        IsometricMode mode;
        double minForce;
        double percentage;
        bool findBw;
    };
    // Each row gives the device, mode, minimum force, percentage and findBw. The three remaining
    // settings are the same for every row and are checked against constants below. A new device
    // type is covered only once it has a row here.
    for (const Case& c : {Case{DeviceType::groin, IsometricMode::basic, 30, 20, false},
                          Case{DeviceType::nordic, IsometricMode::basic, 98, 20, false},
                          Case{DeviceType::cable, IsometricMode::basic, 20, 100, false},
                          Case{DeviceType::plate, IsometricMode::advanced, 981, 20, true},
                          Case{DeviceType::bleHub, IsometricMode::basic, 50, 5, false},
                          Case{DeviceType::notOurDevice, IsometricMode::basic, 50, 5, false}}) {
        SCOPED_TRACE(name(c.type));
        const auto settings = IsometricAnalysisSettings::forDevice(c.type);
        EXPECT_EQ(settings.deviceType, c.type);
        EXPECT_EQ(settings.isometricMode, c.mode);
        EXPECT_EQ(settings.minFrcThres, c.minForce);
        EXPECT_EQ(settings.isometricPercentageThreshold, c.percentage);
        EXPECT_EQ(settings.findBw, c.findBw);
        EXPECT_EQ(settings.minTrialTime, 300);
        EXPECT_EQ(settings.peakHysteresisThres, 0.3);
        EXPECT_EQ(settings.centMovAvgWindowTime, 100);
    }
}

TEST(IsometricAnalysisSettings, StoredFormRoundTrips) {
    const auto plate = IsometricAnalysisSettings::forDevice(DeviceType::plate);
    // The comparison is on text, and ordered_json keeps insertion order, so this fixes the order
    // of the members and the decimal form of numbers such as 300.0 as well as the values.
    EXPECT_EQ(plate.toJson().dump(),
              R"({"deviceType":"PLATE_DEVICE","isometricMode":"advanced","minFrcThres":981.0,)"
              R"("minTrialTime":300.0,"peakHysteresisThres":0.3,"centMovAvgWindowTime":100.0,)"
              R"("isometricPercentageThreshold":20.0,"findBw":true})");
    EXPECT_EQ(IsometricAnalysisSettings::fromJson(plate.toJson()), plate);

    const auto notOurs = IsometricAnalysisSettings::forDevice(DeviceType::notOurDevice);
    // This spelling is part of the stored form. The reader accepts the same spelling, which the
    // round trip below relies on.
    EXPECT_EQ(notOurs.toJson()["deviceType"], "NOT_OUT_DEVICE");
    EXPECT_EQ(IsometricAnalysisSettings::fromJson(notOurs.toJson()), notOurs);
}

TEST(IsometricAnalysisSettings, ReadsOlderAndPartialSettings) {
    Json json = storedSettings();
    json["bwPercentageThreshold"] = 15;
    json["isometricPercentageThreshold"] = 30;
    // When both percentages are present bwPercentageThreshold wins, so the result is 15 and not
    // 30.
    EXPECT_EQ(IsometricAnalysisSettings::fromJson(json).isometricPercentageThreshold, 15);

    json.erase("bwPercentageThreshold");
    json.erase("isometricPercentageThreshold");
    json.erase("deviceType");
    json.erase("findBw");
    json["isometricMode"] = "Advanced";
    const auto settings = IsometricAnalysisSettings::fromJson(json);
    // With neither percentage stored the value is 5, and a missing device type reads as
    // notOurDevice. Neither counts as an error.
    EXPECT_EQ(settings.isometricPercentageThreshold, 5);
    EXPECT_EQ(settings.deviceType, DeviceType::notOurDevice);
    EXPECT_EQ(settings.isometricMode, IsometricMode::basic);  // names match exactly
    EXPECT_FALSE(settings.findBw);

    // A null findBw reads as false, and a mode that is not even a string falls back to basic.
    // Compare the next test, where findBw as a string is refused.
    json["findBw"] = nullptr;
    json["isometricMode"] = 1;
    EXPECT_FALSE(IsometricAnalysisSettings::fromJson(json).findBw);
    EXPECT_EQ(IsometricAnalysisSettings::fromJson(json).isometricMode, IsometricMode::basic);
}

TEST(IsometricAnalysisSettings, RefusesMissingNumbersAndWrongTypes) {
    // Each entry spoils a single member, so a throw can be traced to it. Strings are not converted
    // to numbers, and a null number is refused, although a null findBw is accepted.
    const std::vector<std::pair<const char*, Json>> faults = {
        {"minFrcThres", nullptr},
        {"minTrialTime", "300"},
        {"peakHysteresisThres", true},
        {"centMovAvgWindowTime", Json::array()},
        {"deviceType", 3},
        {"bwPercentageThreshold", "15"},
        {"isometricPercentageThreshold", false},
        {"findBw", "yes"}};
    for (const auto& [member, value] : faults) {
        SCOPED_TRACE(member);
        // Starts from a fresh valid object each round, so faults do not pile up.
        Json json = storedSettings();
        json[member] = value;
        EXPECT_THROW(IsometricAnalysisSettings::fromJson(json), TypeError);
    }
    Json missing = storedSettings();
    missing.erase("minTrialTime");
    EXPECT_THROW(IsometricAnalysisSettings::fromJson(missing), TypeError);
    EXPECT_THROW(IsometricAnalysisSettings::fromJson(Json("settings")), TypeError);
}

TEST(IsometricAnalysisSettings, CopyWithReplacesOnlyWhatIsGiven) {
    const auto groin = IsometricAnalysisSettings::forDevice(DeviceType::groin);
    EXPECT_EQ(groin.copyWith({}), groin);
    // The percentage is passed as bwPercentageThreshold but lands in isometricPercentageThreshold,
    // which becomes 40. Members left out of the braces keep the value of the original.
    const auto changed = groin.copyWith(
        {.isometricMode = IsometricMode::advanced, .bwPercentageThreshold = 40, .findBw = true});
    EXPECT_EQ(changed.deviceType, DeviceType::groin);
    EXPECT_EQ(changed.isometricMode, IsometricMode::advanced);
    EXPECT_EQ(changed.minFrcThres, 30);
    EXPECT_EQ(changed.isometricPercentageThreshold, 40);
    EXPECT_TRUE(changed.findBw);
    EXPECT_EQ(changed.minTrialTime, groin.minTrialTime);
}

// A missing or null count falls back to 5, unlike the required numbers of the isometric settings.
TEST(PogoAnalysisSettings, ReadsAndWritesTheAverageCount) {
    EXPECT_EQ(PogoAnalysisSettings::defaults().avgCount, 5);
    EXPECT_EQ(PogoAnalysisSettings::defaults().toJson().dump(), R"({"avgCount":5})");
    EXPECT_EQ(PogoAnalysisSettings::fromJson(Json::object()).avgCount, 5);
    EXPECT_EQ(PogoAnalysisSettings::fromJson(Json{{"avgCount", nullptr}}).avgCount, 5);
    EXPECT_EQ(PogoAnalysisSettings::fromJson(Json{{"avgCount", 7}}), PogoAnalysisSettings{7});
    EXPECT_NE(PogoAnalysisSettings{7}, PogoAnalysisSettings::defaults());
    // The count must be stored as an integer: 5.0 is refused although its value is whole.
    for (const Json& value : {Json(5.0), Json("5"), Json(true)})
        EXPECT_THROW(PogoAnalysisSettings::fromJson(Json{{"avgCount", value}}), TypeError);
}

}  // namespace
}  // namespace vg
