/*
 * Checks the record of a jump's event times and metadata: its fixed fields, how it is read from
 * JSON and written back, and the values derived from it. Times are held and stored as absolute
 * values, while the named getters give them relative to the plot start. Names, phases and decimals
 * are copied from definitions shared by the process when a record is built, so tests that look at
 * them load the definitions first. Writing rounds numbers and leaves out those that are missing or
 * not finite.
 */
#include "core/jump_plot_annotations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/debug_log.h"
#include "core/errors.h"
#include "jump_fixtures.h"
#include "support/asset_files.h"
#include "support/keys.h"

namespace vg {
namespace {

using test::keysOf;
using Json = nlohmann::ordered_json;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr double kJumpPlotAnnotationsNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(JumpPlotAnnotations, ANewRecordHoldsTheEventsAndMetricsInOrder) {
    const JumpPlotAnnotations annotations(1.5, 4.0);
    EXPECT_EQ(annotations.plotStartTime, 1.5);
    EXPECT_EQ(annotations.plotEndTime, 4.0);
    EXPECT_FALSE(annotations.jumpTypeWasOverridden);
    const auto all = annotations.allAnnotations();
    ASSERT_EQ(all.size(), 27u);
    EXPECT_EQ(all.front()->key, "jump_start_time");
    EXPECT_EQ(all[5]->key, "takeoff_time");
    EXPECT_EQ(all.back()->key, "p2_peak_power_time");
    std::vector<std::string> metadata;
    for (const Metric* metric : annotations.metadataMetrics())
        metadata.push_back(metric->key);
    EXPECT_THAT(metadata, ElementsAre("body_mass", "body_weight", "body_weight_sd",
                                      "flight_threshold", "initiation_threshold",
                                      "countermovement_depth_percent", "sj_threshold_used"));
    // The events exist from the start but have no time yet, and without a time an event is not
    // available.
    EXPECT_THAT(annotations.availableAnnotations(), IsEmpty());
    // With neither text set, the jump type falls back to cmj and the stance to both legs.
    EXPECT_EQ(annotations.jumpType(), JumpType::cmj);
    EXPECT_EQ(annotations.legStance(), Stance::DUAL);
    // The override flag is written even when the record has nothing else to store.
    EXPECT_EQ(annotations.toJson().dump(), R"({"jump_type_was_overridden":false})");
}

TEST(JumpPlotAnnotations, ReadsJumpTypeAsCapitalText) {
    struct Case {
        Json value;
        std::string text;
        JumpType type;
    };
    // Text that names no jump type is kept in capitals but counts as cmj, so "hop" is written back
    // as "HOP". A number or a boolean is turned into text first and treated the same way.
    for (const Case& c : {Case{"sj", "SJ", JumpType::sj}, Case{"Cmrj", "CMRJ", JumpType::cmrj},
                          Case{"hop", "HOP", JumpType::cmj}, Case{2, "2", JumpType::cmj},
                          Case{true, "TRUE", JumpType::cmj}}) {
        SCOPED_TRACE(c.value.dump());
        const auto annotations = JumpPlotAnnotations::fromJson(Json{{"jump_type", c.value}}, 0, 0);
        EXPECT_EQ(annotations.jumpTypeMetric.valueString, c.text);
        EXPECT_EQ(annotations.jumpType(), c.type);
        EXPECT_EQ(annotations.toJson()["jump_type"], c.text);
    }
    // A null counts as absent: there is no text, and the key is not written back.
    const auto absent = JumpPlotAnnotations::fromJson(Json{{"jump_type", nullptr}}, 0, 0);
    EXPECT_FALSE(absent.jumpTypeMetric.valueString);
    EXPECT_FALSE(absent.toJson().contains("jump_type"));
}

TEST(JumpPlotAnnotations, ReadsTheOlderTakeoffSpellingOnlyWhenTheNewOneIsAbsent) {
    EXPECT_EQ(JumpPlotAnnotations::fromJson(Json{{"takeof_time", 1.5}}, 0, 0)
                  .annotation("takeoff_time")
                  ->time,
              1.5);
    // With both spellings present the current one wins, so 1.25 is taken and 1.5 ignored.
    const auto both =
        JumpPlotAnnotations::fromJson(Json{{"takeoff_time", 1.25}, {"takeof_time", 1.5}}, 0, 0);
    EXPECT_EQ(both.annotation("takeoff_time")->time, 1.25);
    // Written back under the current spelling.
    EXPECT_EQ(JumpPlotAnnotations::fromJson(Json{{"takeof_time", 1.5}}, 0, 0).toJson().dump(),
              R"({"takeoff_time":1.5,"jump_type_was_overridden":false})");
}

TEST(JumpPlotAnnotations, GivesEventTimesRelativeToThePlotStartAndStoresMilliseconds) {
    // The plot runs from 2.0 to 3.0, so the jump start at 1.0 lies before it.
    const auto annotations = JumpPlotAnnotations::fromJson(
        Json{{"takeoff_time", 2.6125}, {"jump_start_time", 1.0}, {"propulsive_mid_time", 2.5}}, 2.0,
        3.0);
    // The expected values repeat the subtraction instead of giving its decimal result, so that the
    // exact comparison of doubles holds.
    EXPECT_EQ(annotations.takeoffTime(), 2.6125 - 2.0);
    // A time before the plot start comes out negative, here -1.0, and is not cut off at 0.
    EXPECT_EQ(annotations.jumpStartTime(), 1.0 - 2.0);
    EXPECT_EQ(annotations.propulsiveMidTime(), 0.5);
    EXPECT_FALSE(annotations.unweightEndTime());
    // The stored time is the absolute one, not the relative time the getter gives.
    EXPECT_EQ(annotations.toJson()["takeoff_time"].get<double>(), 2.613);  // half away from 0
}

TEST(JumpPlotAnnotations, WritesMetadataWithDecimalsPlusTwoPlaces) {
    JumpPlotAnnotations annotations(0, 0);
    annotations.bodyWeight.rawValue = 712.34567;
    // With 1 decimal the weight keeps three places, 712.346, and with 0 it keeps two, 712.35. From
    // 5 decimals on there are more places than the value has digits, so it stays as it is.
    for (const auto& [decimals, expected] : {std::pair{1, 712.346}, std::pair{0, 712.35},
                                             std::pair{5, 712.34567}, std::pair{9, 712.34567}}) {
        annotations.bodyWeight.decimals = decimals;
        EXPECT_EQ(annotations.toJson()["body_weight"].get<double>(), expected) << decimals;
    }
}

TEST(JumpPlotAnnotations, LeavesOutValuesThatAreNotFinite) {
    JumpPlotAnnotations annotations(0, 0);
    annotations.bodyMass.rawValue = kJumpPlotAnnotationsNaN;
    annotations.bodyWeight.rawValue = kInfinity;
    // Setting a time that is not finite is allowed and ends up like having no time: the getter
    // gives nothing, and the event is neither written nor available.
    annotations.setUnweightEndTime(kJumpPlotAnnotationsNaN);
    annotations.setBrakingEndTime(-kInfinity);
    annotations.annotation("takeoff_time")->time = 1.0;
    EXPECT_EQ(annotations.toJson().dump(),
              R"({"takeoff_time":1.0,"jump_type_was_overridden":false})");
    EXPECT_FALSE(annotations.unweightEndTime());
    EXPECT_THAT(keysOf(annotations.availableAnnotations()), ElementsAre("takeoff_time"));
}

TEST(JumpPlotAnnotations, KeepsAFiniteTimeTooLargeToScaleToMilliseconds) {
    JumpPlotAnnotations annotations(0, 0);
    // Rounding to milliseconds multiplies by 1000, which would overflow to infinity here. The time
    // is itself finite, so it must be written unrounded and not dropped or turned into infinity.
    annotations.setBrakingEndTime(-std::numeric_limits<double>::max());
    const Json written = annotations.toJson();
    ASSERT_TRUE(written["braking_end_time"].is_number());
    EXPECT_EQ(written["braking_end_time"].get<double>(), -std::numeric_limits<double>::max());
}

TEST(JumpPlotAnnotations, PropulsionPhaseStartsAtTheEventOfTheJumpType) {
    // Relative to the plot start at 2.0, the braking end is at 1.0 and the threshold at 0.5, which
    // shows in the result which event was used.
    const Json times = {{"braking_end_time", 3.0}, {"jump_threshold_time", 2.5}};
    struct Case {
        const char* jumpType;
        bool withBrakingEnd;
        std::optional<double> start;
    };
    // cmj starts at the braking end and does not fall back to the threshold when that is missing.
    // sj and dj start at the threshold, and cmrj has no start even with both times present.
    for (const Case& c :
         {Case{"cmj", true, 1.0}, Case{"cmj", false, std::nullopt}, Case{"sj", true, 0.5},
          Case{"dj", false, 0.5}, Case{"cmrj", true, std::nullopt}}) {
        SCOPED_TRACE(std::string(c.jumpType) + (c.withBrakingEnd ? " with braking end" : ""));
        // A fresh copy for each case, so that an erased braking end does not carry over to the
        // next one.
        Json map = times;
        map["jump_type"] = c.jumpType;
        if (!c.withBrakingEnd)
            map.erase("braking_end_time");
        EXPECT_EQ(JumpPlotAnnotations::fromJson(map, 2.0, 4.0).propulsionPhaseStartTime(), c.start);
    }
}

TEST(JumpPlotAnnotations, ReadsAndWritesTheStanceAndOverrideFlag) {
    auto annotations = JumpPlotAnnotations::fromJson(
        Json{{"leg_stance", "left_leg"}, {"jump_type_was_overridden", true}}, 0, 0);
    EXPECT_EQ(annotations.legStance(), Stance::LEFT);
    EXPECT_TRUE(annotations.jumpTypeWasOverridden);
    annotations.setStanceValueString("right_leg");
    EXPECT_EQ(annotations.legStance(), Stance::RIGHT);
    EXPECT_EQ(annotations.toJson().dump(),
              R"({"jump_type_was_overridden":true,"leg_stance":"right_leg"})");
    // A text that is neither of the two one-leg values counts as both legs.
    annotations.setStanceValueString("one_leg");
    EXPECT_EQ(annotations.legStance(), Stance::DUAL);
}

TEST(JumpPlotAnnotations, RefusesValuesOfTheWrongType) {
    // Numbers in quotes are not converted, and the older takeoff spelling is checked like the
    // current one. The stance must be text, whereas the jump type also accepts a number.
    for (const Json& map :
         {Json{{"body_mass", "75"}}, Json{{"takeoff_time", true}}, Json{{"takeof_time", "1.5"}},
          Json{{"leg_stance", 1}}, Json{{"jump_type_was_overridden", "yes"}},
          Json{{"p2_peak_power_time", Json::array()}}}) {
        SCOPED_TRACE(map.dump());
        EXPECT_THROW(JumpPlotAnnotations::fromJson(map, 0, 0), TypeError);
    }
    EXPECT_THROW(JumpPlotAnnotations::fromJson(Json::array(), 0, 0), TypeError);
    // Keys that are not read are not examined.
    EXPECT_NO_THROW(JumpPlotAnnotations::fromJson(Json{{"single_plate_used", "x"}}, 0, 0));
}

TEST(JumpPlotAnnotations, CopiesTheDefinitionsLoadedWhenBuilt) {
    Json document = test::jumpFixture("jump_plot_annotation_definitions.json");
    // A definition that matches no field of the record. It is reported, and the remaining
    // definitions are still applied.
    document["hop_count"] = {
        {"name", "Hop Count"}, {"explanation", ""}, {"unit", ""}, {"decimals", 0}};
    JumpPlotAnnotations::initializeFromJson(document);
    // Opened before the record is built, because that is when the unmatched definition is
    // reported.
    DebugLog::Capture log;
    auto annotations = JumpPlotAnnotations::fromJson(
        Json{{"takeoff_time", 1.0}, {"landing_time", 1.5}, {"body_mass", 75.55555}}, 0, 0);
    EXPECT_THAT(log.lines(),
                ElementsAre("JumpPlotAnnotations.fromJson: metric hop_count not found in fields"));

    EXPECT_EQ(annotations.bodyMass.name, "Body Mass");
    EXPECT_EQ(annotations.legStanceMetric.name, "Leg Stance");
    const PlotAnnotation* takeoff = annotations.annotation("takeoff_time");
    EXPECT_EQ(takeoff->name, "Take-off");
    EXPECT_EQ(takeoff->phase, "flight");
    EXPECT_EQ(takeoff->time, 1.0);
    // Landing is redundant with the phase bands and is never drawn as a marker.
    EXPECT_THAT(keysOf(annotations.availableAnnotations()), ElementsAre("takeoff_time"));
    EXPECT_EQ(annotations.toJson()["body_mass"].get<double>(), 75.556);

    // A reload (another language) leaves the record as it is.
    JumpPlotAnnotations::initializeFromJson(Json{{"takeoff_time", {{"name", "Absprung"}}}});
    EXPECT_EQ(annotations.annotation("takeoff_time")->name, "Take-off");
    EXPECT_EQ(JumpPlotAnnotations(0, 0).annotation("takeoff_time")->name, "Absprung");
}

// The shipped English document defines the 27 events and the nine metrics and nothing else.
TEST(JumpPlotAnnotations, EnglishDefinitionsCoverEveryField) {
    JumpPlotAnnotations::initializeFromJson(
        test::definitionDocument(MetricDefinitionKind::jumpPlotAnnotations));

    // Surplus definitions would be logged while the record is built; the name checks below find
    // fields that have no definition.
    DebugLog::Capture log;
    const JumpPlotAnnotations annotations(0, 0);
    EXPECT_THAT(log.lines(), IsEmpty());
    for (const PlotAnnotation* event : annotations.allAnnotations())
        EXPECT_FALSE(event->name.empty()) << event->key;
    for (const Metric* metric : annotations.metadataMetrics())
        EXPECT_FALSE(metric->name.empty()) << metric->key;
    // These two are not among the metrics listed by metadataMetrics(), so the loop above does not
    // reach them. With its seven they make up the nine.
    EXPECT_FALSE(annotations.legStanceMetric.name.empty());
    EXPECT_FALSE(annotations.jumpTypeMetric.name.empty());
}

}  // namespace
}  // namespace vg
