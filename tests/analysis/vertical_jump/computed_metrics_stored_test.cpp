// Every metric the jump analysis computes must survive saving: the jump table stores only the
// metrics its definitions list for the jump type and stance, so a definition that forgets a jump
// type would silently drop a computed value.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/jump_metric_table.h"
#include "core/jump_plot_annotations.h"
#include "core/single_jump_result.h"
#include "jump_analysis_fixtures.h"
#include "support/asset_files.h"

namespace vg {
namespace {

using nlohmann::ordered_json;
using synthetic::JumpKind;
using synthetic::RecordingBuilder;

class ComputedMetrics : public testing::Test {
  protected:
    void SetUp() override {
        JumpMetricTable::initializeFromJson(
            test::definitionDocument(MetricDefinitionKind::jumpMetricTable));
        JumpPlotAnnotations::initializeFromJson(
            test::definitionDocument(MetricDefinitionKind::jumpPlotAnnotations));
    }

    // Every finite metric of each result map is in the stored form of its jump record.
    static void expectEveryComputedMetricStored(const std::vector<ordered_json>& results,
                                                bool singlePlate) {
        const std::set<std::string_view> tableKeys(kJumpMetricKeys.begin(), kJumpMetricKeys.end());
        const ResultTrial::Date date{std::chrono::milliseconds(1700000000000)};
        for (const ordered_json& map : results) {
            const SingleJumpResult record =
                SingleJumpResult::fromJson(map, map["detected_jump_index"].get<std::int64_t>(),
                                           singlePlate, "PL-0042", "0.1.0", 1000, date);
            const ordered_json stored = record.toJson()["metric_table"];
            const std::string jumpType = map["jump_type"].get<std::string>();
            for (const auto& [key, value] : map["metric_table"].items()) {
                EXPECT_TRUE(tableKeys.contains(key))
                    << "the analysis wrote the unknown key " << key;
                if (!value.is_number() || !std::isfinite(value.get<double>()))
                    continue;
                EXPECT_TRUE(stored.contains(key))
                    << jumpType << ": the computed " << key << " is not stored";
            }
        }
    }
};

TEST_F(ComputedMetrics, AreStoredForEveryJumpTypeOnTwoPlates) {
    const auto r = RecordingBuilder(75, 1000, 2)
                       .stand(3)
                       .jump({.leftShare = 0.55})
                       .stand(4)
                       .jump({.kind = JumpKind::squat, .flightTime = 0.42})
                       .stand(4)
                       .jump({.kind = JumpKind::drop})
                       .stand(3)
                       .noise(1.5)
                       .build();
    const auto results = test::analyse(r);
    ASSERT_EQ(results.size(), 3u);
    expectEveryComputedMetricStored(results, false);

    // A rebound jump is only ever chosen by an override.
    const auto rebound = test::analyse(r, JumpTypeOverrides{{0, JumpType::cmrj}});
    ASSERT_FALSE(rebound.empty());
    EXPECT_EQ(rebound[0]["jump_type"], "cmrj");
    expectEveryComputedMetricStored({rebound[0]}, false);
}

TEST_F(ComputedMetrics, AreStoredForAJumpOnOnePlate) {
    const auto r = RecordingBuilder(70, 1000, 1).stand(3).jump({}).stand(3).noise(1.0).build();
    const auto results = test::analyse(r);
    ASSERT_EQ(results.size(), 1u);
    expectEveryComputedMetricStored(results, true);
}

}  // namespace
}  // namespace vg
