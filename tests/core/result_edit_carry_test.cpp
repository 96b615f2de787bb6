// Finding the results of a new analysis of a recording again among those of the analysis
// before, by their places in the recording.
#include "core/result_edit_carry.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

using Places = std::vector<std::optional<PlaceInRecording>>;
using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

struct MatchCase {
    const char* name;
    Places previous;
    Places fresh;
    Pairs expected;  // in the order the pairs are made
};

TEST(ResultEditCarry, ResultsPairByTheirPlaceInTheRecording) {
    const std::vector<MatchCase> cases = {
        {"the same jump numbers",
         {{{0, 0}}, {{1, 1}}, {{2, 2}}},
         {{{0, 0}}, {{2, 2}}, {{3, 3}}},
         {{0, 0}, {2, 1}}},
        {"trials a little earlier or later",
         {{{1, 3}}, {{5, 7}}},
         {{{5.1, 6.8}}, {{1.2, 3.3}}},
         {{0, 1}, {1, 0}}},
        {"one trial split in two: the larger part", {{{0, 10}}}, {{{0, 2}}, {{3, 9}}}, {{0, 1}}},
        {"the same place before the larger overlap", {{{0, 4}}, {{2, 6}}}, {{{2, 6}}}, {{1, 0}}},
        {"spans that only touch", {{{0, 1}}}, {{{1, 2}}}, {}},
        {"results without a place", {std::nullopt, {{1, 1}}}, {std::nullopt, {{1, 1}}}, {{1, 1}}},
        {"nothing before", {}, {{{0, 1}}}, {}},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(matchByPlace(c.previous, c.fresh), c.expected) << c.name;
}

}  // namespace
}  // namespace vg
