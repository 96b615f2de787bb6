#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <span>
#include <string>
#include <string_view>

// Random damage to valid inputs for the fuzz tests of the readers, reproducible from a seed.
namespace vg::test {

class FuzzMutator {
  public:
    using Json = nlohmann::ordered_json;

    explicit FuzzMutator(std::uint32_t seed) : random_(seed) {}

    // A number in [0, n); n must be positive.
    std::size_t below(std::size_t n);
    // A character of the alphabet, or (one time in four) any byte.
    char byte(std::string_view alphabet);
    // Up to maxLength characters of byte(alphabet).
    std::string randomText(std::string_view alphabet, std::size_t maxLength);
    // The text cut at a random place.
    std::string truncated(const std::string& text);
    // A few byte replacements, insertions and deletions.
    std::string mutated(std::string text, std::string_view alphabet);
    // Replaces a random node of the tree (the root included) with one of `replacements`, or
    // removes a random member of an object.
    void damageTree(Json& root, std::span<const Json> replacements);

  private:
    std::mt19937 random_;
};

// The input as a failure message can show it: its first `limit` bytes, printable ASCII kept,
// other bytes as \xNN.
std::string printable(std::string_view input, std::size_t limit = 200);

// Counts the inputs a fuzz test's reader read and refused, so that a run shows it reached both
// paths.
struct FuzzOutcomes {
    int read = 0;
    int refused = 0;

    // Runs one read: the readers' own errors (TypeError, FormatError) count as refusals;
    // anything else fails the test, naming `input`.
    void expectClean(const std::function<void()>& reader, std::string_view input);
    // The same, the input described only when a failure needs it.
    void expectClean(const std::function<void()>& reader,
                     const std::function<std::string()>& describeInput);
    // More than one case in twenty went each way.
    void expectBothPaths(int cases) const;
};

}  // namespace vg::test
