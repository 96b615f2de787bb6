// Damaged jump results, as a corrupt stored record or a cloud reply could hold them: the
// reader either returns a whole record, which writes and reads back to the same stored form,
// or fails with its own errors. Run under the sanitizers, this also shows that nothing reads
// out of bounds or overflows. The seed is fixed.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "core/errors.h"
#include "core/single_jump_result.h"
#include "jump_fixtures.h"
#include "support/fuzz_iterations.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

class TreeDamage {
  public:
    explicit TreeDamage(std::uint32_t seed) : random_(seed) {}

    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    // Replaces a random node of the tree, or removes a random member of an object.
    void damage(Json& root) {
        std::vector<Json*> nodes;
        collect(root, nodes);
        Json* node = nodes[below(nodes.size())];
        if (node->is_object() && !node->empty() && below(3) == 0) {
            auto it = node->begin();
            std::advance(it, static_cast<std::ptrdiff_t>(below(node->size())));
            node->erase(it);
            return;
        }
        static const std::vector<Json> values = {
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
        *node = values[below(values.size())];
    }

  private:
    static void collect(Json& node, std::vector<Json*>& nodes) {
        nodes.push_back(&node);
        if (node.is_structured()) {
            for (Json& child : node)
                collect(child, nodes);
        }
    }

    std::mt19937 random_;
};

TEST(JumpResultFuzz, DamagedResultsReadWholeOrFailCleanly) {
    test::loadJumpFixtureDefinitions();
    const std::vector<Json> validMaps = {test::jumpFixture("analysis_result_map.json"),
                                         test::jumpFixture("analysis_result_stored.json")};
    TreeDamage damage(20240612);
    int read = 0;
    int refused = 0;
    const int kCases = test::fuzzIterations(1500);
    for (int i = 0; i < kCases; ++i) {
        Json map = validMaps[static_cast<std::size_t>(i) % validMaps.size()];
        const std::size_t damages = 1 + damage.below(3);
        for (std::size_t d = 0; d < damages; ++d)
            damage.damage(map);
        try {
            const SingleJumpResult result =
                SingleJumpResult::fromJson(map, i, false, "PL-1", std::nullopt, 960, {});
            const Json stored = result.toJson();
            const SingleJumpResult again =
                SingleJumpResult::fromJson(stored, i, false, "PL-1", std::nullopt, 960, {});
            EXPECT_EQ(again.toJson(), stored) << map.dump();
            ++read;
        } catch (const TypeError&) {
            ++refused;
        } catch (const FormatError&) {
            ++refused;
        } catch (const std::exception& error) {
            ADD_FAILURE() << "unexpected error: " << error.what() << "\ninput: " << map.dump();
        }
    }
    EXPECT_GT(read, kCases / 20) << "refused " << refused;
    EXPECT_GT(refused, kCases / 20) << "read " << read;
}

}  // namespace
}  // namespace vg
