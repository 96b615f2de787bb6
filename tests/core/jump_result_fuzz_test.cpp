// Damaged jump results, as a corrupt stored record or a cloud reply could hold them: the
// reader either returns a whole record, which writes and reads back to the same stored form,
// or fails with its own errors. Run under the sanitizers, this also shows that nothing reads
// out of bounds or overflows. The seed is fixed.
#include <gtest/gtest.h>

#include <limits>

#include "core/errors.h"
#include "core/single_jump_result.h"
#include "jump_fixtures.h"
#include "support/fuzz_iterations.h"
#include "support/fuzz_mutator.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// Replacement nodes: the types and values a jump result's members take, and their neighbours.
const std::vector<Json> kJumpResultFuzzTreeValues = {
    nullptr,
    true,
    0,
    -1,
    960,
    2.5,
    1e300,
    -std::numeric_limits<double>::max(),
    std::numeric_limits<std::int64_t>::max(),
    std::numeric_limits<std::int64_t>::min(),
    std::numeric_limits<std::uint64_t>::max(),
    "",
    "SJ",
    "left_leg",
    Json::array(),
    Json::array({1.0, 2.0}),
    Json::array({"x"}),
    Json::object(),
    Json{{"fp1", Json::object()}},
};

TEST(JumpResultFuzz, DamagedResultsReadWholeOrFailCleanly) {
    test::loadJumpFixtureDefinitions();
    const std::vector<Json> validMaps = {test::jumpFixture("analysis_result_map.json"),
                                         test::jumpFixture("analysis_result_stored.json")};
    test::FuzzMutator damage(20240612);
    test::FuzzOutcomes outcomes;
    const int kCases = test::fuzzIterations(1500);
    for (int i = 0; i < kCases; ++i) {
        Json map = validMaps[static_cast<std::size_t>(i) % validMaps.size()];
        const std::size_t damages = 1 + damage.below(3);
        for (std::size_t d = 0; d < damages; ++d)
            damage.damageTree(map, kJumpResultFuzzTreeValues);
        outcomes.expectClean(
            [&] {
                const SingleJumpResult result =
                    SingleJumpResult::fromJson(map, i, false, "PL-1", std::nullopt, 960, {});
                const Json stored = result.toJson();
                const SingleJumpResult again =
                    SingleJumpResult::fromJson(stored, i, false, "PL-1", std::nullopt, 960, {});
                EXPECT_EQ(again.toJson(), stored) << map.dump();
            },
            [&map] { return map.dump(); });
    }
    outcomes.expectBothPaths(kCases);
}

}  // namespace
}  // namespace vg
