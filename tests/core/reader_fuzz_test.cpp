// Random bytes and random damage to valid files: the raw-force CSV reader, the plot-data
// reader and the metric-definition readers either read the input or fail with their own
// errors. Run under the sanitizers, this also shows that no reader reads out of bounds; the
// readers are linear, so a hang would show as a test time-out. The seed is fixed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/errors.h"
#include "core/metric_definitions.h"
#include "core/raw_data.h"
#include "support/files.h"
#include "support/fuzz_iterations.h"
#include "support/fuzz_mutator.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;
using test::FuzzMutator;
using test::FuzzOutcomes;
using test::printable;

// Each test seeds its own generator from this value, plus 0, 1 or 2, so the tests draw different
// streams, and a draw added to one leaves the cases of the others unchanged.
constexpr std::uint32_t kSeed = 20240611;

std::string fixtureText(const std::string& name) {
    return test::readFile(std::filesystem::path(VG_CORE_FIXTURE_DIR) / "metric_definitions" / name);
}

// Replacement nodes for damaged trees.
const std::vector<Json> kReaderFuzzTreeValues = {
    nullptr,
    true,
    false,
    0,
    -1,
    3,
    1.0,
    2.5,
    1e300,
    std::numeric_limits<std::uint64_t>::max(),
    "",
    "left",
    "RIGHT",
    "force",
    Json::array(),
    Json::array({"cmj"}),
    Json::array({1}),
    Json::object(),
    Json{{"name", "x"}},
    Json{{"0", 1}},
};

// The letters are enough to spell NaN, Infinity and exponents, so random text can also form
// special numbers.
constexpr std::string_view kCsvAlphabet = "0123456789.,-+eE\"\r\n NaInfity";
// Holds JSON's structural characters, the letters of true, false and null, and the backslash, so a
// changed character may still form a token or start an escape.
constexpr std::string_view kJsonAlphabet = "{}[]:,\"0123456789.-e truefalsnl\\\n";

// The length of fp1 sets the sample count, and the other columns must reach at least as far, so
// that an index valid for fp1 is valid for them too. Longer columns are accepted: with 3 samples
// in fp1, a time column of 4 passes and one of 2 fails.
void checkInvariants(const RawData& data, const std::string& input) {
    const std::size_t n = data.fp1().size();
    EXPECT_GE(data.time().size(), n) << printable(input);
    EXPECT_GE(data.totalForce().size(), n) << printable(input);
    if (data.fp2()) {
        EXPECT_GE(data.fp2()->size(), n) << printable(input);
    }
}

TEST(ReaderFuzz, RawForceCsvReaderNeverCrashes) {
    std::vector<double> fp1;
    std::vector<double> fp2;
    for (int i = 0; i < 120; ++i) {
        // The NaN at 7, the infinity at 11 and values beyond the 64-bit integers (3.25e19 already
        // at i = 1) have to pass through toCsvBytes, so the damage starts from files written from
        // unusual numbers.
        fp1.push_back(std::sin(i) * 900 + (i == 7 ? std::nan("") : 0));
        fp2.push_back(i == 11 ? std::numeric_limits<double>::infinity() : i * 3.25e19);
    }
    std::vector<double> total(fp1.size(), 0);
    // One file with fp2 and one without, so both forms get damaged.
    const std::vector<std::string> validFiles = {
        RawData(fp1, fp2, total, 960).toCsvBytes(),
        RawData(fp1, std::nullopt, total, 960).toCsvBytes(),
    };

    FuzzMutator damage(kSeed);
    FuzzOutcomes outcomes;
    const int kCases = test::fuzzIterations(4000);
    for (int i = 0; i < kCases; ++i) {
        const std::string& valid = validFiles[damage.below(validFiles.size())];
        std::string input;
        switch (i % 3) {
            case 0:
                input = damage.truncated(valid);
                break;
            case 1:
                input = damage.mutated(valid, kCsvAlphabet);
                break;
            default:
                input = damage.randomText(kCsvAlphabet, 300);
                break;
        }
        // Every fifth case reads with a rate of zero. As 3 and 5 share no factor, each kind of
        // input meets both rates: i = 0 is truncated, 5 random and 10 mutated, all with rate 0.
        const double rate = i % 5 == 0 ? 0.0 : 960.0;
        outcomes.expectClean(
            [&] {
                const RawData data = RawData::fromCsv(input, rate);
                checkInvariants(data, input);
                // What was read can be written and read again.
                EXPECT_EQ(RawData::fromCsv(data.toCsvBytes(), rate).fp1().size(),
                          data.fp1().size());
            },
            input);
    }
    outcomes.expectBothPaths(kCases);
}

TEST(ReaderFuzz, PlotDataReaderNeverCrashes) {
    const Json valid = Json::parse(R"({"fp1": [1, 2, 3, 4], "fp2": [5, 6, 7, 8],
        "total_force": [6, 8, 10, 12], "time": [2.0, 2.001, 2.002, 2.003]})");
    // The same members as objects keyed by sample index instead of arrays. In both forms the total
    // is the sum of the plates, here 1 + 3 = 4 and 2 + 4 = 6.
    const Json columns = Json::parse(R"({"fp1": {"0": 1, "1": 2}, "fp2": {"0": 3, "1": 4},
        "total_force": {"0": 4, "1": 6}, "time": {"0": 0.5, "1": 0.6}})");
    FuzzMutator damage(kSeed + 1);
    FuzzOutcomes outcomes;
    const int kCases = test::fuzzIterations(2000);
    for (int i = 0; i < kCases; ++i) {
        // A fresh copy for each case, because the damage is done in place and must not pile up
        // from one case to the next.
        Json map = i % 2 == 0 ? valid : columns;
        const std::size_t damages = 1 + damage.below(3);
        for (std::size_t d = 0; d < damages; ++d)
            damage.damageTree(map, kReaderFuzzTreeValues);
        const std::string input = map.dump();
        outcomes.expectClean([&] { checkInvariants(RawData::fromJson(map, 1000), input); }, input);
    }
    outcomes.expectBothPaths(kCases);
}

TEST(ReaderFuzz, DefinitionReadersNeverCrash) {
    const std::vector<std::string> validTexts = {
        fixtureText("structured.json"),
        fixtureText("isometric_translated.json"),
        fixtureText("isometric_plain.json"),
        fixtureText("jump_plot_annotations.json"),
        fixtureText("golf_swing_annotations.json"),
    };
    // Kept parallel to validTexts: one index picks a text and its parsed tree.
    std::vector<Json> validDocuments;
    for (const std::string& text : validTexts) {
        // Stops the test here, since parsing an empty text would throw.
        ASSERT_FALSE(text.empty());
        validDocuments.push_back(Json::parse(text));
    }

    FuzzMutator damage(kSeed + 2);
    // Trees and texts are tallied apart because their expected shares of refusals differ.
    FuzzOutcomes trees;
    FuzzOutcomes texts;
    const int kCases = test::fuzzIterations(6000);
    for (int i = 0; i < kCases; ++i) {
        // Kind and document are drawn independently, so a reader can also be handed a document
        // meant for another kind.
        const MetricDefinitionKind kind =
            kMetricDefinitionLoadOrder[damage.below(kMetricDefinitionLoadOrder.size())];
        const std::size_t which = damage.below(validTexts.size());
        const std::string& valid = validTexts[which];
        if (i % 2 == 0) {
            // Damaged trees: valid JSON with members of the wrong type or missing.
            Json document = validDocuments[which];
            const std::size_t damages = 1 + damage.below(3);
            for (std::size_t d = 0; d < damages; ++d)
                damage.damageTree(document, kReaderFuzzTreeValues);
            const std::string input = document.dump();
            trees.expectClean([&] { MetricDefinitions::load(kind, document); }, input);
            continue;
        }
        std::string input;
        // Only odd i get here, so i % 6 is 1, 3 or 5 and the default stands for 5.
        switch (i % 6) {
            case 1:
                input = damage.truncated(valid);
                break;
            case 3:
                input = damage.mutated(valid, kJsonAlphabet);
                break;
            default:
                input = damage.randomText(kJsonAlphabet, 200);
                break;
        }
        texts.expectClean([&] { MetricDefinitions::loadText(kind, input); }, input);
    }
    // Half the cases were trees. With 6000 cases that leaves 3000 texts, of which more than 1500
    // must be refused.
    trees.expectBothPaths(kCases / 2);
    // Damaged text is rarely still JSON; only the refusals are certain to be many.
    EXPECT_GT(texts.refused, kCases / 4);
    // Whatever was loaded along the way can be applied.
    for (MetricDefinitionKind kind : kMetricDefinitionLoadOrder) {
        // The lookup knows a single key and answers null for the others, so applying must cope
        // with definitions that have no matching field.
        Metric field("rsi");
        MetricDefinitions::applyMetrics(
            kind, [&field](std::string_view key) { return key == field.key ? &field : nullptr; });
    }
}

}  // namespace
}  // namespace vg
