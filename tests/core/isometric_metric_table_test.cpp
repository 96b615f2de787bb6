/*
 * Checks the isometric metric table from construction to listing and storage. A table copies the
 * loaded definitions when it is built, takes values from a channel map or directly, and works out
 * net and relative variants from a base force and the body weight on request. Three views of the
 * same metrics are compared: lookup by key, which reaches every key, the listing, which depends on
 * stance, channels and body weight, and the stored JSON, which leaves variants out. Definitions
 * are shared state, so tests that need names, sides or flags load them before building a table.
 */
#include "core/isometric_metric_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/debug_log.h"
#include "core/errors.h"
#include "core/metric_definition_set.h"
#include "isometric_test_support.h"
#include "support/keys.h"

namespace vg {
namespace {

using test::keysOf;
using Json = nlohmann::ordered_json;
using test::isometricDefinition;
using test::loadEnglishIsometricDefinitions;
using testing::HasSubstr;

std::vector<std::string> listedKeys(const IsometricMetricTable& table) {
    return keysOf(table.getAllMetrics());
}

// The cast makes the signed count that count_if returns comparable with the unsigned sizes in the
// checks.
std::size_t countIf(const std::vector<std::string>& keys, auto predicate) {
    return static_cast<std::size_t>(std::ranges::count_if(keys, predicate));
}

// Two suffixes cover all three variants, because the relative net keys also end in "_net".
bool isVariant(const std::string& key) {
    return key.ends_with("_net") || key.ends_with("_relative");
}

// A table whose every metric holds a value, as a two-channel analysis (plus torque) fills it.
IsometricMetricTable filledTable(Stance stance, bool isSingleChannel) {
    // Values count up from 1 in key order, so a metric can be recognised by its number: force_peak
    // gets 10 and force_peak_torque 11. The body weight is among the keys and gets a positive
    // value too, so tests that need another weight, or none, must set it afterwards.
    IsometricMetricTable table(stance, isSingleChannel);
    double value = 1;
    for (std::string_view key : kIsometricMetricKeys)
        table.metric(key).rawValue = value++;
    return table;
}

TEST(IsometricMetricTable, KeySetMatchesTheDerivedBasesAndTheEnglishDocument) {
    EXPECT_EQ(countIf({kIsometricMetricKeys.begin(), kIsometricMetricKeys.end()},
                      [](const std::string& k) { return k.ends_with("_torque"); }),
              23u);
    EXPECT_EQ(countIf({kIsometricMetricKeys.begin(), kIsometricMetricKeys.end()},
                      [](const std::string& k) { return k.ends_with("_symmetry_index"); }),
              7u);
    for (std::string_view base : kIsometricDerivedBaseKeys)
        EXPECT_TRUE(IsometricMetricTable::hasKey(base)) << base;

    // The shipped definitions name every key once and no other, and flag exactly the bases.
    loadEnglishIsometricDefinitions();
    const auto set = MetricDefinitions::loaded(MetricDefinitionKind::isometricMetricTable);
    // Equal sizes, together with the check below that each defined key exists, mean that the two
    // key sets are the same.
    ASSERT_EQ(set->metrics.size(), kIsometricMetricKeys.size());
    for (const auto& [key, definition] : set->metrics) {
        EXPECT_TRUE(IsometricMetricTable::hasKey(key)) << key;
        // The flags are compared with membership in the base list, so a missing flag fails just as
        // a surplus one does.
        const bool isBase =
            std::ranges::find(kIsometricDerivedBaseKeys, key) != kIsometricDerivedBaseKeys.end();
        EXPECT_EQ(definition.hasNetMetric, isBase) << key;
        EXPECT_EQ(definition.hasRelativeMetric, isBase) << key;
    }
}

TEST(IsometricMetricTable, WithoutDefinitionsHoldsPlaceholders) {
    const IsometricMetricTable table(Stance::DUAL, false);
    const Metric& peak = table.metric("force_peak");
    EXPECT_EQ(peak.key, "force_peak");
    EXPECT_EQ(peak.name, "");
    EXPECT_EQ(peak.rawUnit, "");
    // Without a definition a metric still has usable display defaults: one decimal and
    // highlightable.
    EXPECT_EQ(peak.decimals, 1);
    EXPECT_TRUE(peak.highlightable);
    EXPECT_FALSE(peak.rawValue);
    EXPECT_FALSE(peak.groupKey);
    EXPECT_TRUE(table.metricGroups().empty());
    // A misspelt key throws and does not return an empty metric, so a typing error in a caller
    // shows at once.
    EXPECT_THROW(table.metric("force_peek"), ArgumentError);
}

TEST(IsometricMetricTable, CopiesTheDefinitionsLoadedWhenBuilt) {
    loadEnglishIsometricDefinitions();
    DebugLog::Capture log;
    const IsometricMetricTable table(Stance::LEFT, true);
    EXPECT_TRUE(log.lines().empty());  // every shipped key has a field
    EXPECT_EQ(table.metric("force_peak").name, "Peak Force");
    EXPECT_EQ(table.metric("force_peak").rawUnit, "N");
    EXPECT_EQ(table.metric("force_peak_left").laterality, Laterality::left);

    // Definitions replaced after construction must not reach a table that already exists; only the
    // next one built sees the new name.
    MetricDefinitionSet other;
    other.metrics.set("force_peak", isometricDefinition("force_peak", "Spitzenkraft", "N"));
    MetricDefinitions::replace(MetricDefinitionKind::isometricMetricTable, other);
    EXPECT_EQ(table.metric("force_peak").name, "Peak Force");
    EXPECT_EQ(IsometricMetricTable(Stance::LEFT, true).metric("force_peak").name, "Spitzenkraft");
}

TEST(IsometricMetricTable, ReportsDefinitionsWithoutFieldOncePerTable) {
    MetricDefinitionSet set;
    set.metrics.set("force_peek", isometricDefinition("force_peek", "Typo", "N"));
    set.metrics.set("force_peak", isometricDefinition("force_peak", "Peak Force", "N"));
    MetricDefinitions::replace(MetricDefinitionKind::isometricMetricTable, set);
    DebugLog::Capture log;
    const IsometricMetricTable first(Stance::DUAL, true);
    const IsometricMetricTable second(Stance::DUAL, true);
    // The parentheses call the constructor that repeats one text twice: one line for each of the
    // two tables, since the report is not limited to the first.
    EXPECT_EQ(log.lines(), std::vector<std::string>(
                               2, "IsometricMetricTable.fromJson: force_peek not found in fields"));
    // An unknown definition must not keep the valid one beside it from being applied.
    EXPECT_EQ(first.metric("force_peak").name, "Peak Force");
}

TEST(IsometricMetricTableFromJson, ReadsAChannelMap) {
    // The map has an integer, a null, a boolean and a nested series. The text inside rfd_filtered
    // would be refused if that series were read, so accepting the map shows that it is ignored.
    const Json map = {
        {"dt_onset", 0.5},
        {"force_peak", 1200},  // integers are read as reals
        {"force_50ms", nullptr},
        {"system_weight", 800},
        {"force_is_negative", true},
        {"baseline_offset_force", 3.25},
        {"data", {{"rfd_filtered", Json::array({"ignored"})}, {"force_filtered", {1, 2.5, 3}}}}};
    const auto table = IsometricMetricTable::fromJson(map, Stance::RIGHT, true);
    EXPECT_EQ(table.stance(), Stance::RIGHT);
    EXPECT_TRUE(table.isSingleChannel());
    EXPECT_EQ(table.metric("force_peak").rawValue, 1200.0);
    EXPECT_EQ(table.metric("dt_onset").rawValue, 0.5);
    // A null member and a missing one, like rfd_max on the next line, both leave the metric
    // without a value.
    EXPECT_FALSE(table.metric("force_50ms").rawValue);
    EXPECT_FALSE(table.metric("rfd_max").rawValue);
    EXPECT_EQ(table.metric("system_weight").rawValue, 800.0);
    EXPECT_TRUE(table.forceIsNegative);
    EXPECT_EQ(table.baselineOffsetForce, 3.25);
    EXPECT_EQ(table.forceFiltered, (std::vector<double>{1, 2.5, 3}));
}

TEST(IsometricMetricTableFromJson, MissingMembersKeepDefaultsAndAreStillWritten) {
    const auto table =
        IsometricMetricTable::fromJson(Json{{"force_peak", 10.0}}, Stance::DUAL, true);
    EXPECT_EQ(table.baselineOffsetForce, 0.0);
    EXPECT_FALSE(table.forceIsNegative);
    EXPECT_TRUE(table.forceFiltered.empty());
    // Metrics without a value are left out, but the offset and the negative flag are written even
    // when they hold their defaults.
    EXPECT_EQ(table.toJson().dump(),
              R"({"force_peak":10.0,"baseline_offset_force":0.0,"force_is_negative":false})");
}

TEST(IsometricMetricTableFromJson, RejectsMembersOfTheWrongType) {
    // Each map is paired with a part of the expected message. Nothing is converted: the text
    // "1200" is no number and the integer 1 is no boolean. Entries of the series are counted from
    // zero, so "entry 1" is the second one.
    const std::vector<std::pair<Json, const char*>> cases = {
        {Json{{"force_peak", "1200"}}, "\"force_peak\" must be a number"},
        {Json{{"system_weight", true}}, "\"system_weight\" must be a number"},
        {Json{{"baseline_offset_force", "0"}}, "\"baseline_offset_force\" must be a number"},
        {Json{{"force_is_negative", 1}}, "\"force_is_negative\" must be a boolean"},
        {Json{{"data", Json::array()}}, "\"data\" must be an object"},
        {Json{{"data", {{"force_filtered", {1, "x"}}}}}, "\"force_filtered\": entry 1"},
        {Json{{"data", {{"force_filtered", 5}}}}, "\"force_filtered\" must be an array"},
        {Json::array(), "must be an object"},
    };
    for (const auto& [map, message] : cases) {
        // The exception is caught by hand because its message matters as well as its type. If
        // nothing is thrown, the next line records a failure and the loop goes on with the other
        // maps.
        try {
            IsometricMetricTable::fromJson(map, Stance::DUAL, true);
            ADD_FAILURE() << "accepted " << map.dump();
        } catch (const TypeError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message)) << map.dump();
        }
    }
}

TEST(IsometricMetricTableToJson, RoundsStoresAndLeavesOut) {
    MetricDefinitionSet set;
    // The two metrics differ only in their decimals, so the same value 12.345678 shows both
    // precisions: 12.346 with three places and 12.345678 with six.
    Metric peak = isometricDefinition("force_peak", "Peak Force", "N");
    peak.decimals = 1;  // stored with 3 places
    set.metrics.set("force_peak", peak);
    Metric rfd = isometricDefinition("rfd_max", "Max RFD", "N/s");
    rfd.decimals = 5;  // stored with 6 places
    set.metrics.set("rfd_max", rfd);
    MetricDefinitions::replace(MetricDefinitionKind::isometricMetricTable, set);

    IsometricMetricTable table(Stance::LEFT, true);
    table.metric("force_peak").rawValue = 12.345678;
    table.metric("rfd_max").rawValue = 12.345678;
    // None of the next four metrics may be stored: NaN and infinity are not finite, torque is not
    // part of the stored form, and a symmetry index means nothing for a single channel.
    table.metric("impulse_rfd").rawValue = std::nan("");
    table.metric("impulse_50ms").rawValue = std::numeric_limits<double>::infinity();
    table.metric("force_peak_torque").rawValue = 7;
    table.metric("force_peak_symmetry_index").rawValue = 3;
    table.setSystemWeight(800);
    // The offset has a precision of its own, four places, so 1.234567 becomes 1.2346.
    table.baselineOffsetForce = 1.234567;
    const Json json = table.toJson();
    EXPECT_EQ(json.dump(), R"({"force_peak":12.346,"rfd_max":12.345678,"system_weight":800.0,)"
                           R"("baseline_offset_force":1.2346,"force_is_negative":false})");
}

TEST(IsometricMetricTableToJson, StoresSidesOnlyForTheTotalOfTwoChannels) {
    // Which side a force belongs to is known only from the definitions, so they must be in place
    // before the tables are built.
    loadEnglishIsometricDefinitions();
    const auto stored = [](const IsometricMetricTable& table) {
        std::vector<std::string> keys;
        const Json json = table.toJson();
        for (const auto& [key, value] : json.items())
            keys.push_back(key);
        return keys;
    };
    const auto twoChannels = stored(filledTable(Stance::DUAL, false));
    // 49 analysis keys, system_weight, and the two extra members; no torque, no variants.
    EXPECT_EQ(twoChannels.size(), 52u);
    EXPECT_EQ(countIf(twoChannels, [](const std::string& k) { return k.ends_with("_torque"); }),
              0u);
    // The filled table has a body weight, so variants could be worked out; they are still not
    // stored, since they follow from the base and the weight.
    EXPECT_EQ(countIf(twoChannels, isVariant), 0u);
    EXPECT_THAT(twoChannels, testing::Contains("force_peak_left"));
    EXPECT_THAT(twoChannels, testing::Contains("force_250ms_symmetry_index"));

    // A total made from one channel has no sides either, so it is held to the same key count as
    // the tables of channel 1 and channel 2.
    for (const auto& table : {filledTable(Stance::DUAL, true), filledTable(Stance::LEFT, true),
                              filledTable(Stance::RIGHT, true)}) {
        const auto keys = stored(table);
        // The 14 forces of a side and the 7 symmetry indexes drop out, which leaves 31 of the 52
        // keys.
        EXPECT_EQ(keys.size(), 52u - 14u - 7u);
        EXPECT_THAT(keys, testing::Not(testing::Contains("force_peak_left")));
        EXPECT_THAT(keys, testing::Not(testing::Contains("force_peak_symmetry_index")));
    }
}

TEST(IsometricMetricTableListing, OrdersVariantsAfterTheirBaseAndBodyWeightLast) {
    loadEnglishIsometricDefinitions();
    auto table = filledTable(Stance::DUAL, false);
    table.setSystemWeight(800);
    const auto keys = listedKeys(table);
    // The full listing has 142 places, and the 23 torque metrics are never part of what a table
    // lists.
    ASSERT_EQ(keys.size(), 142u - 23u);
    // Each base is followed by its net, relative and relative net variants in that order. The four
    // timing metrics at the front are no bases and stand alone.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 13),
              (std::vector<std::string>{
                  "dt_onset", "dt_onset_to_peak_force", "dt_onset_to_force_end_of_rise",
                  "dt_onset_to_peak_rfd", "force_onset", "force_onset_net", "force_onset_relative",
                  "force_onset_relative_net", "force_end_of_rise", "force_end_of_rise_net",
                  "force_end_of_rise_relative", "force_end_of_rise_relative_net", "force_peak"}));
    EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
              (std::vector<std::string>{"steadiness_rsme_force", "steadiness_rsme_rfd",
                                        "system_weight"}));
    // 23 bases with three variants each make 69.
    EXPECT_EQ(countIf(keys, isVariant), 69u);

    // The full listing keeps the torque twin right after its base's variants.
    const auto& full = IsometricMetricTable::fullListing();
    ASSERT_EQ(full.size(), 142u);
    // A variant is stored in the listing as the key of its base plus a kind. The base sits at 4,
    // its variants at 5 to 7 and its torque twin at 8, which has no kind because it is a metric of
    // its own.
    EXPECT_EQ(full[5].key, "force_onset");
    EXPECT_EQ(full[5].derived, IsometricDerivedKind::net);
    EXPECT_EQ(full[8].key, "force_onset_torque");
    EXPECT_FALSE(full[8].derived);
}

TEST(IsometricMetricTableListing, FiltersBySidesChannelsAndBodyWeight) {
    struct Case {
        const char* name;
        Stance stance;
        bool isSingleChannel;
        std::optional<double> systemWeight;
        bool englishDefinitions;
        std::size_t expected;
    };
    // Of the 119 listable places, 14 lateral forces carry 42 variants and 7 are symmetry
    // indexes; 23 bases carry 69 variants.
    const std::vector<Case> cases = {
        {"total of two, body weight", Stance::DUAL, false, 800, true, 119},
        {"total of two, no body weight", Stance::DUAL, false, std::nullopt, true, 50},
        {"total of two, zero body weight", Stance::DUAL, false, 0, true, 50},
        {"total of two, negative body weight", Stance::DUAL, false, -5, true, 50},
        {"total of one, body weight", Stance::DUAL, true, 800, true, 119 - 14 * 4 - 7},
        {"channel 1, body weight", Stance::LEFT, true, 800, true, 119 - 14 * 4 - 7},
        {"channel 2, no body weight", Stance::RIGHT, true, std::nullopt, true, 50 - 14 - 7},
        // Without definitions nothing has a side: only the symmetry indexes go.
        {"channel 1, no definitions", Stance::LEFT, true, 800, false, 119 - 7},
        {"channel 1, no definitions, no weight", Stance::LEFT, true, std::nullopt, false, 43},
    };
    for (const Case& c : cases) {
        // Definitions outlive a single pass, so without this reset the cases meant to run without
        // them would see those of an earlier case.
        MetricDefinitions::reset();
        if (c.englishDefinitions)
            loadEnglishIsometricDefinitions();
        auto table = filledTable(c.stance, c.isSingleChannel);
        // This replaces the weight that filledTable put in, and an empty value clears it.
        table.setSystemWeight(c.systemWeight);
        const auto keys = listedKeys(table);
        EXPECT_EQ(keys.size(), c.expected) << c.name;
        EXPECT_EQ(countIf(keys, [](const std::string& k) { return k.ends_with("_torque"); }), 0u)
            << c.name;
        // Zero and negative weights count as no weight, since a percentage of them would have no
        // meaning.
        if (!c.systemWeight || *c.systemWeight <= 0) {
            EXPECT_EQ(countIf(keys, isVariant), 0u) << c.name;
        }
        // The body weight keeps its place at the end even when it has no value.
        EXPECT_EQ(keys.back(), "system_weight") << c.name;
    }
}

TEST(IsometricMetricTableListing, GetMetricAndGroupsWorkOnTheListing) {
    loadEnglishIsometricDefinitions();
    auto table = filledTable(Stance::DUAL, false);
    table.setSystemWeight(800);
    // getMetric searches only what the table lists, while metric reaches every key, so the torque
    // metric is missing from one and present in the other.
    EXPECT_EQ(table.getMetric("force_peak_torque"), nullptr);
    EXPECT_EQ(table.metric("force_peak_torque").rawValue, 11.0);
    const Metric* net = table.getMetric("force_peak_net");
    ASSERT_NE(net, nullptr);
    // A force below the body weight gives a negative net value, here -790, which is kept and not
    // cut off at zero.
    EXPECT_EQ(net->rawValue, 10.0 - 800);

    const auto groups = table.getMetricGroups();
    std::vector<std::string> groupKeys;
    for (const MetricGroup& group : groups)
        groupKeys.push_back(group.key);
    // The groups of the variants come after the plain ones, because they are separate groups and
    // not extra entries in "force".
    EXPECT_THAT(groupKeys,
                testing::ElementsAre("timing", "force", "rfd", "impulse", "steadiness", "body",
                                     "force_net", "force_relative", "force_relative_net"));
    // Index 6 is force_net, which holds one variant for each of the 23 bases.
    EXPECT_EQ(groups[6].metrics.size(), 23u);

    table.setSystemWeight(std::nullopt);
    // Clearing the weight takes the variants out of the listing, so a lookup that worked before
    // now gives null.
    EXPECT_EQ(table.getMetric("force_peak_net"), nullptr);
}

// The variant getters of one base, as the worked values name them.
struct VariantGetters {
    // These point to const member functions that return a new Metric by value, so a case in the
    // table below can choose its getters as data.
    Metric (IsometricMetricTable::*net)() const;
    Metric (IsometricMetricTable::*relative)() const;
    Metric (IsometricMetricTable::*relativeNet)() const;
};
constexpr VariantGetters kPeak{&IsometricMetricTable::fPeakNet,
                               &IsometricMetricTable::fPeakRelative,
                               &IsometricMetricTable::fPeakRelativeNet};
constexpr VariantGetters kPeakLeft{&IsometricMetricTable::fPeakLeftNet,
                                   &IsometricMetricTable::fPeakLeftRelative,
                                   &IsometricMetricTable::fPeakLeftRelativeNet};

TEST(IsometricDerivedMetrics, WorkedValues) {
    struct Case {
        const char* name;
        Stance stance;
        bool isSingleChannel;
        const char* base;
        double value;
        VariantGetters getters;
        double net, relative, relativeNet;
    };
    // The weight is 800 N throughout. For the total, 2000 - 800 = 1200, 2000 / 800 is 250 % and
    // 1200 / 800 is 150 %. A side of a two-channel total carries half the weight, so 1000 - 400 =
    // 600, but percentages still use the whole weight: 125 % and 600 / 800 = 75 %. With one
    // channel the full weight is taken off the left force as well: 1000 - 800 = 200, or 25 %.
    const std::vector<Case> cases = {
        {"total, one channel", Stance::DUAL, true, "force_peak", 2000, kPeak, 1200, 250, 150},
        {"total, two channels", Stance::DUAL, false, "force_peak", 2000, kPeak, 1200, 250, 150},
        {"total, two channels, left", Stance::DUAL, false, "force_peak_left", 1000, kPeakLeft, 600,
         125, 75},
        {"total, one channel, left", Stance::DUAL, true, "force_peak_left", 1000, kPeakLeft, 200,
         125, 25},
        {"channel 1", Stance::LEFT, true, "force_peak", 2000, kPeak, 1200, 250, 150},
    };
    loadEnglishIsometricDefinitions();
    for (const Case& c : cases) {
        IsometricMetricTable table(c.stance, c.isSingleChannel);
        table.metric(c.base).rawValue = c.value;
        table.setSystemWeight(800);
        // The outer parentheses are needed because a call binds more tightly than .* does.
        EXPECT_EQ((table.*c.getters.net)().rawValue, c.net) << c.name;
        EXPECT_EQ((table.*c.getters.relative)().rawValue, c.relative) << c.name;
        EXPECT_EQ((table.*c.getters.relativeNet)().rawValue, c.relativeNet) << c.name;
    }
}

TEST(IsometricDerivedMetrics, CopyTheBaseUnderTheirOwnKeyUnitAndGroup) {
    loadEnglishIsometricDefinitions();
    IsometricMetricTable table(Stance::DUAL, false);
    table.metric("force_peak_left").rawValue = 1000;
    table.setSystemWeight(800);
    const Metric& base = table.metric("force_peak_left");

    const Metric net = table.fPeakLeftNet();
    EXPECT_EQ(net.key, "force_peak_left_net");
    EXPECT_EQ(net.name, "Net Peak Force - Left");
    // The explanation is that of the base with a fixed ending, so it stays in step with the loaded
    // text.
    EXPECT_EQ(net.explanation, base.explanation + " (bodyweight subtracted)");
    EXPECT_EQ(net.rawUnit, "N");
    EXPECT_EQ(net.groupKey, "force_net");
    EXPECT_EQ(net.laterality, Laterality::left);
    // Variants take their side and decimals from the base, even where the unit changes to percent.
    EXPECT_EQ(net.decimals, base.decimals);
    // This flag is set on the copy only; the end of the test checks that the base does not get it.
    EXPECT_TRUE(net.isCalculatedMetric);
    EXPECT_TRUE(net.highlightable);

    const Metric relative = table.fPeakLeftRelative();
    EXPECT_EQ(relative.key, "force_peak_left_relative");
    EXPECT_EQ(relative.name, "Rel. Peak Force - Left");
    EXPECT_EQ(relative.explanation, base.explanation + " as a percentage of body weight");
    EXPECT_EQ(relative.rawUnit, "%");
    EXPECT_EQ(relative.groupKey, "force_relative");

    const Metric relativeNet = table.fPeakLeftRelativeNet();
    EXPECT_EQ(relativeNet.key, "force_peak_left_relative_net");
    EXPECT_EQ(relativeNet.name, "Rel. Net Peak Force - Left");
    EXPECT_EQ(relativeNet.explanation,
              base.explanation + " (bodyweight subtracted) as a percentage of body weight");
    EXPECT_EQ(relativeNet.rawUnit, "%");
    EXPECT_EQ(relativeNet.groupKey, "force_relative_net");

    EXPECT_EQ(base.rawValue, 1000.0);  // the base is not changed
    EXPECT_FALSE(base.isCalculatedMetric);
}

TEST(IsometricDerivedMetrics, NamesUseLoadedPhrasesWithFallbacks) {
    MetricDefinitionSet set;
    // The last two arguments are the net and the relative flag, and the empty ones before them are
    // the group and the side.
    set.metrics.set("force_peak", isometricDefinition("force_peak", "Peak", "N", std::nullopt,
                                                      std::nullopt, true, true));
    set.translations.set("net_prefix", "Netto");  // the other phrases fall back to English
    MetricDefinitions::replace(MetricDefinitionKind::isometricMetricTable, set);
    const IsometricMetricTable table(Stance::DUAL, true);
    EXPECT_EQ(table.fPeakNet().name, "Netto Peak");
    EXPECT_EQ(table.fPeakRelative().name, "Rel. Peak");
    // The phrases are joined from the outside in: relative prefix, net prefix, then the name of
    // the base. One loaded phrase can therefore stand next to a built-in one.
    EXPECT_EQ(table.fPeakRelativeNet().name, "Rel. Netto Peak");
    EXPECT_FALSE(table.fPeakNet().groupKey);  // a base without a group gives none

    MetricDefinitions::reset();  // placeholders: empty names, built-in phrases
    const IsometricMetricTable bare(Stance::DUAL, true);
    // The space belongs to the joining and not to the name, so it remains even when the base has
    // no name.
    EXPECT_EQ(bare.fPeakNet().name, "Net ");
    EXPECT_EQ(bare.fPeakRelativeNet().name, "Rel. Net ");
    EXPECT_EQ(bare.fPeakRelativeNet().explanation,
              " (bodyweight subtracted) as a percentage of body weight");
}

TEST(IsometricDerivedMetrics, ValuesNeedTheFlagAValueAndAPositiveBodyWeight) {
    MetricDefinitionSet set;
    // This base allows only the relative variant, whereas the next one allows both but never gets
    // a value.
    set.metrics.set("force_peak", isometricDefinition("force_peak", "Peak", "N", "force",
                                                      std::nullopt, false, true));
    set.metrics.set("force_onset", isometricDefinition("force_onset", "Onset", "N", "force",
                                                       std::nullopt, true, true));
    MetricDefinitions::replace(MetricDefinitionKind::isometricMetricTable, set);
    IsometricMetricTable table(Stance::DUAL, true);
    table.metric("force_peak").rawValue = 2000;
    table.setSystemWeight(800);

    // Relative only: no net flag.
    EXPECT_FALSE(table.fPeakNet().rawValue);
    EXPECT_EQ(table.fPeakRelative().rawValue, 250.0);
    // Relative net needs the net flag as well; the relative flag alone is not enough.
    EXPECT_FALSE(table.fPeakRelativeNet().rawValue);
    // Both flags but no value.
    EXPECT_FALSE(table.fOnsetNet().rawValue);
    EXPECT_FALSE(table.fOnsetRelative().rawValue);
    EXPECT_FALSE(table.fOnsetRelativeNet().rawValue);
    // No flags at all (no definition): the getters still give a metric, without a value.
    table.metric("force_250ms_right").rawValue = 5;
    // The getter still fills in the key, so callers always get a metric they can identify and only
    // have to check its value.
    EXPECT_EQ(table.force250msRightNet().key, "force_250ms_right_net");
    EXPECT_FALSE(table.force250msRightNet().rawValue);

    // Missing, zero and negative weights all lead to no value, so nothing is divided by zero.
    for (std::optional<double> weight :
         {std::optional<double>(), std::optional<double>(0.0), std::optional<double>(-5.0)}) {
        table.setSystemWeight(weight);
        EXPECT_FALSE(table.fPeakRelative().rawValue);
    }
    // rfd_max is a valid key but not a base force, and asking for its variant throws instead of
    // returning an empty metric.
    EXPECT_THROW(table.derivedMetric("rfd_max", IsometricDerivedKind::net), ArgumentError);
}

TEST(IsometricDerivedMetrics, FollowTheBodyWeightOnTheNextCall) {
    loadEnglishIsometricDefinitions();
    IsometricMetricTable table(Stance::LEFT, true);
    table.metric("force_peak").rawValue = 2000;
    table.setSystemWeight(800);
    // The result is a copy worked out at the time of the call. It keeps 2000 - 800 = 1200 after
    // the weight changes, while the next call gives 2000 - 1000 = 1000.
    const Metric before = table.fPeakNet();
    table.setSystemWeight(1000);
    EXPECT_EQ(before.rawValue, 1200.0);
    EXPECT_EQ(table.fPeakNet().rawValue, 1000.0);
}

TEST(IsometricDerivedMetrics, EveryGeneratedGetterNamesItsBase) {
    IsometricMetricTable table(Stance::DUAL, false);
    std::vector<std::string> keys;
// The list macro applies this one to each base, and ## joins the stem with a suffix to form the
// getter's name. Each base adds three keys in a fixed order, and a getter that was not generated
// would fail to compile.
#define VG_COLLECT(stem, baseKey)               \
    keys.push_back(table.stem##Net().key);      \
    keys.push_back(table.stem##Relative().key); \
    keys.push_back(table.stem##RelativeNet().key);
    VG_ISOMETRIC_DERIVED_BASES(VG_COLLECT)
#undef VG_COLLECT
    ASSERT_EQ(keys.size(), 69u);
    // The keys of base i start at 3 × i, so base 1 has its net key at index 3. This works only
    // while the macro list and the key array name the bases in the same order, which the
    // comparison also checks.
    for (std::size_t i = 0; i < kIsometricDerivedBaseKeys.size(); ++i) {
        const std::string base(kIsometricDerivedBaseKeys[i]);
        EXPECT_EQ(keys[3 * i], base + "_net");
        EXPECT_EQ(keys[3 * i + 1], base + "_relative");
        EXPECT_EQ(keys[3 * i + 2], base + "_relative_net");
    }
}

}  // namespace
}  // namespace vg
