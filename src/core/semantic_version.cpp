/*
 * Parses version texts strictly and orders the results. parse() cuts the text from the back, first
 * the build metadata and then the pre-release, so that only the three numbers remain, and any
 * malformed piece makes the whole text fail. The comparison goes through the numbers, then the
 * presence of a pre-release, then its identifiers one by one. The same digit test serves parsing
 * and comparison, so both agree on what counts as numeric.
 */
#include "core/semantic_version.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace vg {

namespace {

bool versionAllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number part: digits only, without leading zeros, small enough for 64 bits.
std::optional<std::uint64_t> versionNumber(std::string_view text) {
    // Eighteen nines are still far below the 64-bit limit, so the loop below cannot overflow. "0"
    // passes, "01" does not.
    if (!versionAllDigits(text) || text.size() > 18 || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

// Empty parts are kept: "1..2" gives "1", "" and "2", and an empty text gives one empty part. The
// callers rely on this to reject doubled or trailing separators. The parts are views into `text`
// and must not outlive it.
std::vector<std::string_view> splitVersion(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool isVersionIdentifier(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
    });
}

std::strong_ordering compareVersionIdentifiers(const std::string& a, const std::string& b) {
    const bool aNumeric = versionAllDigits(a);
    const bool bNumeric = versionAllDigits(b);
    if (aNumeric && bNumeric) {
        // The one with more digits ranks higher, so "10" comes after "9" although it sorts before
        // it as text. Nothing is converted, so identifiers of any length can be compared.
        if (a.size() != b.size())
            return a.size() <=> b.size();
        return a.compare(b) <=> 0;
    }
    if (aNumeric != bNumeric)
        return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text) {
    // The plus sign has to be cut off first, because build metadata may contain hyphens:
    // "1.0.0+a-b" has no pre-release. The metadata is checked, then dropped.
    const std::size_t plus = text.find('+');
    if (plus != std::string_view::npos) {
        for (std::string_view part : splitVersion(text.substr(plus + 1), '.')) {
            if (!isVersionIdentifier(part))
                return std::nullopt;
        }
        text = text.substr(0, plus);
    }
    std::string_view preRelease;
    // Only the first hyphen separates; later ones belong to the identifiers, so "1.0.0-a-b" has
    // the single identifier "a-b".
    const std::size_t minus = text.find('-');
    const bool hasPreRelease = minus != std::string_view::npos;
    if (hasPreRelease) {
        preRelease = text.substr(minus + 1);
        text = text.substr(0, minus);
    }
    const std::vector<std::string_view> numbers = splitVersion(text, '.');
    if (numbers.size() != 3)
        return std::nullopt;
    SemanticVersion version;
    std::uint64_t* fields[] = {&version.major_, &version.minor_, &version.patch_};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<std::uint64_t> value = versionNumber(numbers[i]);
        if (!value)
            return std::nullopt;
        *fields[i] = *value;
    }
    // Tests the flag rather than the text, so "1.0.0-" is rejected for its empty identifier
    // instead of passing as a release.
    if (hasPreRelease) {
        for (std::string_view part : splitVersion(preRelease, '.')) {
            if (!isVersionIdentifier(part))
                return std::nullopt;
            // Copied into a string, so the version does not depend on the parsed text.
            version.preRelease_.emplace_back(part);
        }
    }
    return version;
}

// An unreadable version compares equal to a real 0.0.0; callers that must tell them apart need
// parse().
SemanticVersion SemanticVersion::parseOrZero(std::string_view text) {
    return parse(text).value_or(SemanticVersion());
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
    if (const auto order =
            std::tie(major_, minor_, patch_) <=> std::tie(other.major_, other.minor_, other.patch_);
        order != 0)
        return order;
    // A release is above its pre-releases.
    if (preRelease_.empty() || other.preRelease_.empty())
        return other.preRelease_.size() == 0 && preRelease_.size() == 0
                   ? std::strong_ordering::equal
                   : (preRelease_.empty() ? std::strong_ordering::greater
                                          : std::strong_ordering::less);
    // The first differing identifier decides. If there is none, the longer list wins: 1.0.0-alpha
    // is below 1.0.0-alpha.1.
    const std::size_t common = std::min(preRelease_.size(), other.preRelease_.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (const auto order = compareVersionIdentifiers(preRelease_[i], other.preRelease_[i]);
            order != 0)
            return order;
    }
    return preRelease_.size() <=> other.preRelease_.size();
}

}  // namespace vg
