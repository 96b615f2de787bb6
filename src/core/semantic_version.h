#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vg {

// A version "MAJOR.MINOR.PATCH", optionally followed by "-" and dot-separated pre-release
// identifiers and by "+" and build metadata. Ordered by the numbers, then a pre-release below
// its release; pre-release identifiers compare numerically when both are digits, a numeric
// one below any other, otherwise as text, and a shorter list below a longer one that starts
// with it. Build metadata is ignored.
class SemanticVersion {
  public:
    SemanticVersion() = default;
    SemanticVersion(std::uint64_t major, std::uint64_t minor, std::uint64_t patch)
        : major_(major), minor_(minor), patch_(patch) {}

    // None for a text that is not such a version ("2.8", "v2.8.0", "", a part too large).
    static std::optional<SemanticVersion> parse(std::string_view text);
    // Any text: one that is not a version counts as 0.0.0.
    static SemanticVersion parseOrZero(std::string_view text);

    std::strong_ordering operator<=>(const SemanticVersion& other) const;
    bool operator==(const SemanticVersion& other) const {
        return (*this <=> other) == std::strong_ordering::equal;
    }

  private:
    std::uint64_t major_ = 0;
    std::uint64_t minor_ = 0;
    std::uint64_t patch_ = 0;
    std::vector<std::string> preRelease_;
};

}  // namespace vg
