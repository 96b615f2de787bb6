/*
 * Checks the pogo records from the hop maps of the analysis through to the stored results. A hop
 * map is read into a PogoSingleJumpResult with its own metric table; PogoAveragingCalculator ranks
 * such hops per metric and fills a PogoMetricTable; PogoAnalysisResults holds the hops, the
 * numbers of the excluded ones and the averages over the rest. Metric definitions are loaded per
 * table kind and reach the tables built afterwards, so loading comes before construction. After
 * changing the exclusions or the average count, the tests call recalculateAverages() before they
 * look at the averages again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/errors.h"
#include "core/metric_definitions.h"
#include "core/pogo_analysis_results.h"
#include "core/pogo_averaging_calculator.h"
#include "core/pogo_metric_table.h"
#include "core/pogo_single_jump_metric_table.h"
#include "core/pogo_single_jump_result.h"
#include "support/asset_files.h"
#include "support/keys.h"

namespace vg {
namespace {

using test::keysOf;
using Json = nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kPogoRecordsNaN = std::numeric_limits<double>::quiet_NaN();

Json englishPogoDocument() {
    return test::definitionDocument(MetricDefinitionKind::pogoMetricTable);
}

// A hop map as the pogo analysis writes it.
Json hopMap(std::int64_t number, double jumpHeight, double contactTime, double flightTime) {
    // The ratios follow from the arguments: height 0.2, contact 0.2 and flight 0.4 give an rsi of
    // 2.0 and a modified_rsi of 1.0. Hop 3 takes off at index 300 and lands at 340. There is no
    // power_per_bodyweight entry.
    return {{"number_in_sequence", number},
            {"jump_height", jumpHeight},
            {"rsi", flightTime / contactTime},
            {"modified_rsi", jumpHeight / contactTime},
            {"power", 800 * jumpHeight / (flightTime / 2)},
            {"bodyweight", 800.0},
            {"takeoff_index", 100 * number},
            {"landing_index", 100 * number + 40},
            {"contact_time", contactTime},
            {"flight_time", flightTime},
            {"fp1_contribution", 0.5},
            {"fp2_contribution", 0.5},
            {"fp1_avg_force", 900.0},
            {"fp2_avg_force", 900.0},
            {"peak_force", 2500.0}};
}

// Sets only the metrics given and leaves the others without a value, so a test can rank hops on
// one metric and see how a missing value counts.
PogoSingleJumpResult hop(std::int64_t number,
                         std::initializer_list<std::pair<PogoMetricKey, double>> values) {
    PogoSingleJumpMetricTable table;
    for (const auto& [metric, value] : values)
        table.metric(metric).rawValue = value;
    return {number, 0, 0, table};
}

// ---- Tables and definitions ------------------------------------------------------------

TEST(PogoTables, TakeTheirOwnDefinitionsOfTheOnePogoDocument) {
    // Both kinds read the same document but have to be loaded separately, and before the tables
    // below are constructed.
    const Json document = englishPogoDocument();
    PogoMetricTable::initializeFromJson(document);
    PogoSingleJumpMetricTable::initializeFromJson(document);

    DebugLog::Capture log;
    const PogoMetricTable averages;
    const PogoSingleJumpMetricTable single;
    EXPECT_THAT(log.lines(), IsEmpty());
    for (const MetricTable* table :
         {static_cast<const MetricTable*>(&averages), static_cast<const MetricTable*>(&single)}) {
        const auto metrics = table->getAllMetrics();
        ASSERT_EQ(metrics.size(), kPogoMetricKeys.size());
        // Walks the metrics in step with kPogoMetricKeys, so their order is checked too. The size
        // check above is an ASSERT because this loop uses one index for both lists.
        for (std::size_t i = 0; i < metrics.size(); ++i) {
            EXPECT_EQ(metrics[i]->key, kPogoMetricKeys[i]);
            EXPECT_FALSE(metrics[i]->name.empty()) << metrics[i]->key;
            EXPECT_FALSE(metrics[i]->rawValue) << "values never come from definitions";
        }
        EXPECT_EQ(table->metricGroups().size(), 3u);
    }
    EXPECT_EQ(single.metric(PogoMetricKey::power).rawUnit, "W");
}

TEST(PogoTables, AreBareKeysBeforeDefinitionsAreLoadedAndIgnoreForeignEntries) {
    // Needs both pogo kinds to be unloaded at this point. A table without definitions still has
    // its keys; only the names are empty.
    const PogoSingleJumpMetricTable bare;
    EXPECT_EQ(bare.metric(PogoMetricKey::rsi).key, "rsi");
    EXPECT_TRUE(bare.metric(PogoMetricKey::rsi).name.empty());

    // Defines one key that the table knows, rsi, and one that it does not. The unknown stiffness
    // is passed over without a log line, and getMetric() then returns nullptr for it.
    PogoMetricTable::initializeFromJson(Json::parse(R"({
        "groups": {"reactive": {"name": "Reactive", "description": ""}},
        "metrics": {
            "rsi": {"name": "RSI", "explanation": "", "unit": "", "decimals": 2, "group": "reactive"},
            "stiffness": {"name": "Stiffness", "explanation": "", "unit": "N/m", "decimals": 0}
        }})"));
    DebugLog::Capture log;
    const PogoMetricTable table;
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_EQ(table.metric(PogoMetricKey::rsi).name, "RSI");
    EXPECT_EQ(table.getMetric("stiffness"), nullptr);
    // The single-hop kind has its own definitions, still unloaded.
    EXPECT_TRUE(PogoSingleJumpMetricTable().metric(PogoMetricKey::rsi).name.empty());
}

// ---- Hop maps --------------------------------------------------------------------------

TEST(PogoSingleJumpMetricTable, ReadsOlderHopMapsWhoseRsiWasModified) {
    struct Case {
        const char* name;
        Json hop;
        std::optional<double> rsi;
        std::optional<double> modifiedRsi;
    };
    // The presence of the modified_rsi key decides the form, not its value, so a null there still
    // means the current form. Without the key, the stored rsi becomes modifiedRsi and rsi is
    // worked out as flight over contact time, 0.4 / 0.2 = 2.0. A contact time of 0 gives 0.0
    // instead of a division by zero, and a missing flight time leaves rsi without a value.
    const std::vector<Case> cases{
        {"current form", {{"rsi", 2.0}, {"modified_rsi", 0.981}}, 2.0, 0.981},
        {"current form, null modified RSI", {{"rsi", 2.0}, {"modified_rsi", nullptr}}, 2.0, {}},
        {"older form", {{"rsi", 2.0}, {"flight_time", 0.4}, {"contact_time", 0.2}}, 2.0, 2.0},
        {"older form, no contact",
         {{"rsi", 2.0}, {"flight_time", 0.4}, {"contact_time", 0}},
         0.0,
         2.0},
        {"older form, no flight time", {{"rsi", 2.0}, {"contact_time", 0.2}}, {}, 2.0},
    };
    for (const Case& c : cases) {
        const auto table = PogoSingleJumpMetricTable::fromJson(c.hop);
        EXPECT_EQ(table.metric(PogoMetricKey::rsi).rawValue, c.rsi) << c.name;
        EXPECT_EQ(table.metric(PogoMetricKey::modifiedRsi).rawValue, c.modifiedRsi) << c.name;
    }
}

TEST(PogoSingleJumpMetricTable, DerivesPowerPerBodyweightWhenTheMapHasNone) {
    // The two ratios use different divisors. The metric divides by the weight as stored, 3000 /
    // 750 = 4.0; powerRelativeToBodyweight() first turns the weight into a mass by dividing by
    // 9.81, which gives about 39.24.
    const auto derived =
        PogoSingleJumpMetricTable::fromJson({{"power", 3000}, {"bodyweight", 750}});
    EXPECT_EQ(derived.metric(PogoMetricKey::powerPerBodyweight).rawValue, 4.0);
    EXPECT_DOUBLE_EQ(derived.powerRelativeToBodyweight(), 3000 / (750 / 9.81));

    // A stored ratio wins over the derived one, so 3.5 stays although 3000 / 750 would be 4.0.
    const auto stored = PogoSingleJumpMetricTable::fromJson(
        {{"power", 3000}, {"bodyweight", 750}, {"power_per_bodyweight", 3.5}});
    EXPECT_EQ(stored.metric(PogoMetricKey::powerPerBodyweight).rawValue, 3.5);

    // A weight of 0 leaves the metric without a value, while the function returns 0.0.
    const auto noWeight = PogoSingleJumpMetricTable::fromJson({{"power", 3000}, {"bodyweight", 0}});
    EXPECT_FALSE(noWeight.metric(PogoMetricKey::powerPerBodyweight).rawValue);
    EXPECT_EQ(noWeight.powerRelativeToBodyweight(), 0.0);
}

TEST(PogoSingleJumpResult, RoundTripsThroughItsStoredForm) {
    // These arguments give an rsi of 0.4 / 0.2 = 2.0 and a modified_rsi of 0.1962 / 0.2 = 0.981.
    Json map = hopMap(3, 0.1962, 0.2, 0.4);
    map["takeoff_index"] = 7.9;  // reals are truncated
    const auto hop = PogoSingleJumpResult::fromJson(map);
    EXPECT_EQ(hop.numberInSequence, 3);
    EXPECT_EQ(hop.takeoffIndex, 7);
    EXPECT_EQ(hop.landingIndex, 340);

    const Json stored = hop.toJson();
    // The average forces of the input are not carried over, and power_per_bodyweight is not
    // written, though it can be derived again from power and body weight.
    EXPECT_THAT(keysOf(stored),
                ElementsAre("number_in_sequence", "takeoff_index", "landing_index", "jump_height",
                            "rsi", "modified_rsi", "power", "bodyweight", "contact_time",
                            "flight_time", "fp1_contribution", "fp2_contribution", "peak_force"));
    EXPECT_EQ(stored["rsi"], 2.0);
    EXPECT_EQ(stored["modified_rsi"], 0.981);

    // Depends on modified_rsi being in the stored form: without that key the map would be read as
    // the older form and rsi taken for the modified value.
    const auto reread = PogoSingleJumpResult::fromJson(stored);
    EXPECT_EQ(reread.metricTable.metric(PogoMetricKey::rsi).rawValue, 2.0);
    EXPECT_EQ(reread.metricTable.metric(PogoMetricKey::modifiedRsi).rawValue, 0.981);
    EXPECT_EQ(reread.toJson(), stored);
}

TEST(PogoSingleJumpResult, RefusesMalformedHopMaps) {
    const Json good = hopMap(1, 0.2, 0.2, 0.4);
    auto with = [&](const char* key, Json value) {
        Json map = good;
        map[key] = std::move(value);
        return map;
    };
    Json withoutNumber = good;
    withoutNumber.erase("number_in_sequence");
    // An index may be a real, but not null, text or a number such as 1e300 that no 64-bit integer
    // can hold. The last case is an array in place of the map.
    for (const Json& bad :
         {withoutNumber, with("takeoff_index", nullptr), with("landing_index", "12"),
          with("landing_index", 1e300), with("jump_height", "0.2"),
          with("power_per_bodyweight", true), Json::array()}) {
        EXPECT_THROW(PogoSingleJumpResult::fromJson(bad), TypeError) << bad.dump();
    }
}

TEST(PogoValues, AreStoredWithFourPlacesAndNullForWhatIsNotANumber) {
    // Rounds to the fourth decimal. JSON numbers cannot express NaN or infinity, so these become
    // null, as does a missing value.
    EXPECT_EQ(PogoMetrics::sanitizeValue(0.123456), 0.1235);
    EXPECT_EQ(PogoMetrics::sanitizeValue(-2.00006), -2.0001);
    EXPECT_TRUE(PogoMetrics::sanitizeValue(kPogoRecordsNaN).is_null());
    EXPECT_TRUE(PogoMetrics::sanitizeValue(std::numeric_limits<double>::infinity()).is_null());
    EXPECT_TRUE(PogoMetrics::sanitizeValue(std::nullopt).is_null());

    // An average without a value is 0.0; a hop's missing value is null.
    const PogoMetricTable averages;
    EXPECT_EQ(averages.toJson()["avg_rsi"], 0.0);
    EXPECT_TRUE(PogoSingleJumpMetricTable().toJson()["rsi"].is_null());
    // An average set to NaN differs from one never set: the first is written as null, the second
    // as 0.0.
    PogoMetricTable nanAverage;
    nanAverage.setAvgRsiValue(kPogoRecordsNaN);
    EXPECT_TRUE(nanAverage.toJson()["avg_rsi"].is_null());
}

TEST(PogoMetricTable, WritesAveragesThenTheUsedHopLists) {
    PogoMetricTable table;
    table.setAvgJumpHeightValue(0.3);
    table.setPowerValue(1000.123456);
    table.usedJumpIndicesForPower = {4, 1};
    const Json json = table.toJson();
    // The averages come first in a fixed order, the lists of used hops after them. The spelling of
    // the used_jump_indeces keys is part of the stored form and has to match letter by letter.
    EXPECT_THAT(
        keysOf(json),
        ElementsAre("avg_jump_height", "avg_rsi", "avg_modified_rsi", "power", "bodyweight",
                    "avg_contact_time", "avg_flight_time", "avg_fp1_contribution",
                    "avg_fp2_contribution", "avg_peak_force", "used_jump_indeces_for_jump_height",
                    "used_jump_indeces_for_rsi", "used_jump_indeces_for_modified_rsi",
                    "used_jump_indeces_for_power", "used_jump_indeces_for_contact_time"));
    EXPECT_EQ(json["power"], 1000.1235);
    EXPECT_EQ(json["used_jump_indeces_for_power"], Json::parse("[4, 1]"));
    EXPECT_EQ(json["used_jump_indeces_for_rsi"], Json::array());
}

// ---- Averaging -------------------------------------------------------------------------

TEST(PogoAveraging, TakesTheBestHopsPerMetric) {
    // By height, hops 4 and 1 are the best two. Hops 2 and 3 have the largest plate share, so
    // ranking the shares on their own would give 0.90 instead of the expected (0.60 + 0.40) / 2 =
    // 0.5.
    const std::vector<PogoSingleJumpResult> hops{
        hop(1, {{PogoMetricKey::jumpHeight, 0.30},
                {PogoMetricKey::fp1Contribution, 0.40},
                {PogoMetricKey::bodyweight, 700}}),
        hop(2, {{PogoMetricKey::jumpHeight, 0.25}, {PogoMetricKey::fp1Contribution, 0.90}}),
        hop(3, {{PogoMetricKey::jumpHeight, 0.20}, {PogoMetricKey::fp1Contribution, 0.90}}),
        hop(4, {{PogoMetricKey::jumpHeight, 0.35},
                {PogoMetricKey::fp1Contribution, 0.60},
                {PogoMetricKey::bodyweight, 800}}),
    };
    const auto table = PogoAveragingCalculator::calculateAverages(2, hops);
    ASSERT_TRUE(table);
    EXPECT_DOUBLE_EQ(*table->metric(PogoMetricKey::jumpHeight).rawValue, 0.325);
    // The list holds hop numbers, best first, not positions in the vector.
    EXPECT_THAT(table->usedJumpIndicesForJumpHeight, ElementsAre(4, 1));
    // The plate shares follow the height selection, not their own ranking.
    EXPECT_DOUBLE_EQ(*table->metric(PogoMetricKey::fp1Contribution).rawValue, 0.5);
    // The body weight is the first hop's, although it is not the best of anything.
    EXPECT_EQ(table->metric(PogoMetricKey::bodyweight).rawValue, 700);
    EXPECT_FALSE(table->metric(PogoMetricKey::powerPerBodyweight).rawValue);
    // The caller's list keeps its order.
    EXPECT_EQ(hops[0].numberInSequence, 1);
    EXPECT_EQ(hops[3].numberInSequence, 4);
}

TEST(PogoAveraging, BreaksTiesByInputOrderAndRanksNaNFirst) {
    // For contact time the shortest is best. Hops 2 and 3 tie at 0.15, and the earlier one in the
    // input is taken.
    const std::vector<PogoSingleJumpResult> contact{
        hop(1, {{PogoMetricKey::contactTime, 0.20}}),
        hop(2, {{PogoMetricKey::contactTime, 0.15}}),
        hop(3, {{PogoMetricKey::contactTime, 0.15}}),
    };
    const auto shortest = PogoAveragingCalculator::calculateAverages(1, contact);
    EXPECT_THAT(shortest->usedJumpIndicesForContactTime, ElementsAre(2));
    EXPECT_EQ(shortest->metric(PogoMetricKey::contactTime).rawValue, 0.15);

    // NaN ranks above the numbers, and 0.0 above -0.0 although == calls them equal. Hop 3 ties
    // with hop 1 and follows it by input order, which gives 4, 1, 3, 2. Comparing with < alone
    // would not give a consistent order once NaN is in the list.
    const std::vector<PogoSingleJumpResult> power{
        hop(1, {{PogoMetricKey::power, 0.0}}),
        hop(2, {{PogoMetricKey::power, -0.0}}),
        hop(3, {}),  // no value: counts as 0
        hop(4, {{PogoMetricKey::power, kPogoRecordsNaN}}),
    };
    const auto all = PogoAveragingCalculator::calculateAverages(4, power);
    EXPECT_THAT(all->usedJumpIndicesForPower, ElementsAre(4, 1, 3, 2));
}

TEST(PogoAveraging, ClampsTheCountToTheHopsThereAre) {
    std::vector<PogoSingleJumpResult> hops;
    for (int i = 1; i <= 3; ++i)
        hops.push_back(hop(i, {{PogoMetricKey::rsi, static_cast<double>(i)}}));
    struct Case {
        std::int64_t count;
        std::vector<std::int64_t> used;
    };
    // The count is held between 1 and the number of hops: -3 and 0 act as 1, and 5 acts as 3. The
    // rsi of a hop equals its number here, so the used lists run down from 3.
    for (const Case& c : {Case{-3, {3}}, Case{0, {3}}, Case{2, {3, 2}}, Case{5, {3, 2, 1}}}) {
        const auto table = PogoAveragingCalculator::calculateAverages(c.count, hops);
        EXPECT_EQ(table->usedJumpIndicesForRsi, c.used) << c.count;
    }
    // With no hops there is no table at all, rather than one filled with zeros.
    EXPECT_FALSE(PogoAveragingCalculator::calculateAverages(5, {}));
}

TEST(PogoAveraging, OfOneHopIsThatHop) {
    const auto single = PogoSingleJumpResult::fromJson(hopMap(7, 0.2, 0.25, 0.4));
    // The count of 5 is clamped to the one hop passed as pointer and length. The average of one
    // value must be that value unchanged, so the checks below use plain equality without a
    // tolerance.
    const auto table = PogoAveragingCalculator::calculateAverages(5, {&single, 1});
    for (PogoMetricKey metric :
         {PogoMetricKey::jumpHeight, PogoMetricKey::rsi, PogoMetricKey::modifiedRsi,
          PogoMetricKey::power, PogoMetricKey::bodyweight, PogoMetricKey::contactTime,
          PogoMetricKey::flightTime, PogoMetricKey::fp1Contribution, PogoMetricKey::fp2Contribution,
          PogoMetricKey::peakForce}) {
        EXPECT_EQ(table->metric(metric).rawValue, single.metricTable.metric(metric).rawValue)
            << key(metric);
    }
    for (const auto* used : {&table->usedJumpIndicesForJumpHeight, &table->usedJumpIndicesForRsi,
                             &table->usedJumpIndicesForModifiedRsi, &table->usedJumpIndicesForPower,
                             &table->usedJumpIndicesForContactTime}) {
        EXPECT_THAT(*used, ElementsAre(7));
    }
}

// ---- Results record --------------------------------------------------------------------

Json successMap(const std::vector<Json>& hops) {
    // The start and stop indices of the body weight are absent, so they stay unset until a test
    // fills them in.
    return {{"body_weight", 800.0},
            {"individual_jumps", hops},
            {"leg_stance", "left_leg"},
            {"trim_start_index", 1234},
            {"trimmed_raw_data", {{"time", Json::array()}}}};
}

TEST(PogoAnalysisResults, FromAnErrorMapHasNoHopsAndNoAverages) {
    // An error map does not throw. It gives a record with weight 0, stance DUAL and no averages,
    // which can still be written.
    const auto results = PogoAnalysisResults::fromAlgorithmJson(
        {{"error", "No valid jumps found in the data after CMJ"}}, false, 960);
    EXPECT_TRUE(results.jumps.empty());
    EXPECT_TRUE(results.excludedJumpIndices.empty());
    EXPECT_FALSE(results.avgMetrics);
    EXPECT_EQ(results.bodyWeight, 0);
    EXPECT_EQ(results.legStance, Stance::DUAL);
    const Json json = results.toJson();
    EXPECT_TRUE(json["avg_metrics"].is_null());
    EXPECT_EQ(json["jumps"], Json::array());
}

TEST(PogoAnalysisResults, StartsWithLongGapsExcluded) {
    // A hop starts excluded when its flight or contact time is above 1.0. Hop 1 flies for 1.2 and
    // hop 2 has a contact time of 1.0001, while hop 3, at exactly 1.0 for both, stays in.
    const auto results = PogoAnalysisResults::fromAlgorithmJson(
        successMap({hopMap(1, 0.2, 0.2, 1.2), hopMap(2, 0.2, 1.0001, 0.4), hopMap(3, 0.2, 1.0, 1.0),
                    hopMap(4, 0.3, 0.2, 0.4)}),
        false, 960);
    EXPECT_THAT(results.excludedJumpIndices.values(), ElementsAre(1, 2));
    EXPECT_EQ(results.bodyWeight, 800);
    EXPECT_EQ(results.trimStartIndex, 1234);
    EXPECT_EQ(results.legStance, Stance::LEFT);
    EXPECT_EQ(results.sampleRate, 960);
    ASSERT_TRUE(results.avgMetrics);
    EXPECT_THAT(results.avgMetrics->usedJumpIndicesForJumpHeight, ElementsAre(4, 3));
}

TEST(PogoAnalysisResults, RecalculatesOverTheIncludedHops) {
    auto results = PogoAnalysisResults::fromAlgorithmJson(
        successMap(
            {hopMap(1, 0.30, 0.2, 0.4), hopMap(2, 0.25, 0.2, 0.4), hopMap(3, 0.20, 0.2, 0.4)}),
        false, 960);
    EXPECT_EQ(results.avgMetrics->usedJumpIndicesForJumpHeight.size(), 3u) << "avgCount 5, 3 hops";

    // With all hops excluded, recalculating clears the averages instead of keeping the old ones.
    for (std::int64_t number : {1, 2, 3})
        results.excludedJumpIndices.insert(number);
    results.recalculateAverages();
    EXPECT_FALSE(results.avgMetrics);

    // Only hop 2 counts again, so the height is its own 0.25 although hop 1 is higher.
    results.excludedJumpIndices.erase(2);
    results.recalculateAverages();
    ASSERT_TRUE(results.avgMetrics);
    EXPECT_THAT(results.avgMetrics->usedJumpIndicesForJumpHeight, ElementsAre(2));
    EXPECT_EQ(results.avgMetrics->metric(PogoMetricKey::jumpHeight).rawValue, 0.25);

    results.excludedJumpIndices.clear();
    // A count of 0 acts as 1, so only the highest hop, number 1 at 0.30, is used.
    results.avgCount = 0;
    results.recalculateAverages();
    EXPECT_THAT(results.avgMetrics->usedJumpIndicesForJumpHeight, ElementsAre(1));
}

TEST(PogoAnalysisResults, RefusesMalformedMaps) {
    const Json good = successMap({hopMap(1, 0.2, 0.2, 0.4)});
    auto with = [&](const char* key, Json value) {
        Json map = good;
        map[key] = std::move(value);
        return map;
    };
    // trim_start_index refuses the real 12.5, unlike the takeoff index of a hop, where reals are
    // truncated. The jumps must be an array of objects: an object in place of the array fails, and
    // so does a plain 1 inside it.
    for (const Json& bad : {with("trim_start_index", 12.5), with("body_weight_start_index", "3"),
                            with("body_weight", "800"), with("individual_jumps", Json::object()),
                            with("individual_jumps", Json::array({1})), Json::array()}) {
        EXPECT_THROW(PogoAnalysisResults::fromAlgorithmJson(bad, false, 960), TypeError)
            << bad.dump();
    }
}

TEST(PogoAnalysisResults, WritesItsStoredForm) {
    // The flight time of 1.5 makes hop 2 start excluded, which is the [2] expected below. It is
    // still written among the jumps, because exclusion only takes it out of the averages.
    auto results = PogoAnalysisResults::fromAlgorithmJson(
        successMap({hopMap(1, 0.2, 0.2, 0.4), hopMap(2, 0.2, 0.2, 1.5)}), true, 960);
    results.date = dateFromMillisecondsSinceEpoch(1700000000123);
    results.deviceSerial = "PL-0042";
    results.bodyWeightStartIndex = 10;

    Json json = results.toJson();
    // The trim_start_index of the input is not part of the stored form. The path and the tags are
    // missing here because neither has been filled in yet.
    EXPECT_THAT(
        keysOf(json),
        ElementsAre("date", "single_plate", "device_serial_number", "sample_rate", "leg_stance",
                    "body_weight", "body_weight_start_index", "body_weight_stop_index", "avg_count",
                    "excluded_jump_indices", "avg_metrics", "jumps", "imported_from_excel_file",
                    "is_archived", "with_armswing"));
    EXPECT_EQ(json["date"], 1700000000123);
    EXPECT_EQ(json["single_plate"], true);
    EXPECT_EQ(json["leg_stance"], "left_leg");
    EXPECT_EQ(json["body_weight_start_index"], 10);
    EXPECT_TRUE(json["body_weight_stop_index"].is_null());
    EXPECT_EQ(json["excluded_jump_indices"], Json::parse("[2]"));
    EXPECT_EQ(json["jumps"].size(), 2u);
    EXPECT_EQ(json["avg_count"], 5);

    // An empty path is left out like an unset one. Once filled, its key has a fixed place, third
    // after single_plate.
    results.pathToRawCsv = "";
    EXPECT_FALSE(results.toJson().contains("path_to_raw_csv"));
    results.pathToRawCsv = "organisations/o/raw.csv";
    results.tags = {"fatigued"};
    json = results.toJson();
    EXPECT_EQ(json["path_to_raw_csv"], "organisations/o/raw.csv");
    EXPECT_EQ(keysOf(json)[2], "path_to_raw_csv");
    EXPECT_EQ(json["tags"], Json::parse(R"(["fatigued"])"));
}

}  // namespace
}  // namespace vg
