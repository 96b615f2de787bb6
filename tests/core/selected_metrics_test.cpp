/*
 * Checks how the chosen metric lists for jumps and isometric tests are read from JSON, written
 * back, compared and handed out. Reading is strict about types but lenient about absence: a
 * missing or null list becomes empty, while a wrong type throws TypeError. The order within a list
 * is part of its value, so equality and the stored form both keep it.
 */
#include "core/selected_metrics.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace vg {
namespace {

using nlohmann::json;

TEST(SelectedJumpMetrics, StoredListsAreTakenAsTheyAreWithoutDefaults) {
    const auto metrics = SelectedJumpMetrics::fromJson(
        json{{"selectedCmjMetrics", {"rsi"}}, {"selectedSjMetrics", nullptr}});
    EXPECT_EQ(metrics.selectedCmjMetrics, MetricKeyList{"rsi"});
    EXPECT_TRUE(metrics.selectedSjMetrics.empty());
    EXPECT_TRUE(metrics.selectedDjSlMetrics.empty());
    EXPECT_NE(metrics, SelectedJumpMetrics::defaults());
}

TEST(SelectedJumpMetrics, RoundTripsInFieldOrder) {
    const auto defaults = SelectedJumpMetrics::defaults();
    const auto stored = defaults.toJson();
    // Searching with rfind from position 0 can match only at the start, so this is a prefix test.
    // Together with the check of the last member it pins the order of the written fields.
    EXPECT_EQ(stored.dump().rfind(
                  R"({"selectedCmjMetrics":["jump_height_ni","rsi"],"selectedSjMetrics")", 0),
              0u);
    EXPECT_EQ(stored.back().dump(), (json{"jump_height_ft", "rsi", "contact_time"}).dump());
    // Plain nlohmann::json sorts its keys when parsing, so the reader has to find lists by name
    // and not by position.
    const auto read = SelectedJumpMetrics::fromJson(json::parse(stored.dump()));
    EXPECT_EQ(read, defaults);
    EXPECT_EQ(read.hash(), defaults.hash());
}

TEST(SelectedJumpMetrics, ListsAreHandedOutByReference) {
    SelectedJumpMetrics metrics;
    // LEFT and RIGHT stand for the single-leg list, DUAL for the two-leg one. The push must land
    // in the field itself, which a returned copy would not allow.
    metrics.getJumpMetrics(JumpType::sj, Stance::RIGHT).push_back("peak_force");
    EXPECT_EQ(metrics.selectedSjSlMetrics, MetricKeyList{"peak_force"});
    EXPECT_EQ(&metrics.getJumpMetrics(JumpType::cmj, Stance::DUAL), &metrics.selectedCmjMetrics);
    EXPECT_EQ(&metrics.getJumpMetrics(JumpType::dj, Stance::LEFT), &metrics.selectedDjSlMetrics);

    // What is pushed for cmrj reaches neither the stored form nor the comparison: the object still
    // equals the one read back from its JSON.
    metrics.getJumpMetrics(JumpType::cmrj, Stance::DUAL).push_back("rsi");
    EXPECT_TRUE(metrics.getJumpMetrics(JumpType::cmrj, Stance::LEFT).empty());
    EXPECT_EQ(metrics.toJson().dump().find("rsi"), std::string::npos);
    EXPECT_EQ(metrics, SelectedJumpMetrics::fromJson(json::parse(metrics.toJson().dump())));

    metrics.clear();
    EXPECT_EQ(metrics, SelectedJumpMetrics{});
}

TEST(SelectedJumpMetrics, OrderMattersForEquality) {
    SelectedJumpMetrics a;
    SelectedJumpMetrics b;
    a.selectedCmjMetrics = {"rsi", "jump_height_ni"};
    b.selectedCmjMetrics = {"jump_height_ni", "rsi"};
    EXPECT_NE(a, b);
}

TEST(SelectedMetrics, WrongTypesAreTypeErrors) {
    // The three faults are a text in place of a list, a list of numbers, and a root that is not an
    // object.
    const json bad[] = {json{{"selectedDjMetrics", "rsi"}}, json{{"selectedDjMetrics", {1, 2}}},
                        json::array()};
    for (const auto& value : bad) {
        EXPECT_THROW(SelectedJumpMetrics::fromJson(value), TypeError) << value.dump();
    }
    EXPECT_THROW(SelectedIsometricMetrics::fromJson(json{{"selectedIsometricMetrics", {true}}}),
                 TypeError);
}

TEST(SelectedIsometricMetrics, ReadsWritesAndCompares) {
    EXPECT_TRUE(
        SelectedIsometricMetrics::fromJson(json::object()).selectedIsometricMetrics.empty());
    const SelectedIsometricMetrics metrics({"force_peak", "rfd_0_100ms"});
    EXPECT_EQ(metrics.toString(), R"({"selectedIsometricMetrics":["force_peak","rfd_0_100ms"]})");
    EXPECT_EQ(SelectedIsometricMetrics::fromJson(json::parse(metrics.toString())), metrics);
    EXPECT_NE(metrics, SelectedIsometricMetrics({"rfd_0_100ms", "force_peak"}));
}

}  // namespace
}  // namespace vg
