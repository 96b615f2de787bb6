/*
 * Works out from a metric's key whether it belongs to the left side, the right side or a symmetry
 * index, and gathers metrics that share a base key into one row. consolidateMetrics gets the base
 * key from deriveBaseKey and then uses the same key tests to choose the slot in the row.
 * Separately, convertSymmetryIndex restates a signed index in another formula.
 */
#include "core/metric_laterality.h"

#include <cmath>
#include <map>

namespace vg {
namespace {

constexpr std::string_view kSymmetrySuffix = "_symmetry_index";

// Position of the first "_left"/"_right" token followed by "_" or the end of the key.
std::size_t findToken(std::string_view key, std::string_view token) {
    // Goes on past matches inside longer words: in "x_leftover_left" the "_left" at 1 is followed
    // by "o", so the result is 10.
    for (std::size_t at = key.find(token); at != std::string_view::npos;
         at = key.find(token, at + 1)) {
        const std::size_t after = at + token.size();
        if (after == key.size() || key[after] == '_')
            return at;
    }
    return std::string_view::npos;
}

void eraseFirst(std::string& text, std::string_view part, std::size_t at) {
    // Without this check, erase() would throw std::out_of_range for npos.
    if (at != std::string::npos)
        text.erase(at, part.size());
}

// Lets "left_ttpf" share a row with "time_to_peak_force". Only a whole key matches, so the side
// marker must be stripped first.
std::string replaceAlias(std::string key) {
    if (key == "ttpf")
        return "time_to_peak_force";
    return key;
}

}  // namespace

bool isLeftKey(std::string_view key) {
    return key.starts_with("fp1_") || key.starts_with("left_") ||
           findToken(key, "_left") != std::string_view::npos;
}

bool isRightKey(std::string_view key) {
    return key.starts_with("fp2_") || key.starts_with("right_") ||
           findToken(key, "_right") != std::string_view::npos;
}

bool isSymmetryIndexKey(std::string_view key) {
    return key.ends_with(kSymmetrySuffix);
}

// A side prefix ends the work at once, so a later token stays: "fp1_force_left" gives
// "force_left". Without a prefix, the first token of each side is removed: "force_left_peak" gives
// "force_peak".
std::string stripLaterality(std::string_view key) {
    if (key.starts_with("fp1_") || key.starts_with("fp2_"))
        return std::string(key.substr(4));
    if (key.starts_with("left_"))
        return std::string(key.substr(5));
    if (key.starts_with("right_"))
        return std::string(key.substr(6));
    std::string stripped(key);
    eraseFirst(stripped, "_left", findToken(stripped, "_left"));
    eraseFirst(stripped, "_right", findToken(stripped, "_right"));
    return stripped;
}

std::string deriveBaseKey(std::string_view key) {
    if (isLeftKey(key) || isRightKey(key))
        return replaceAlias(stripLaterality(key));
    std::string base(key);
    if (isSymmetryIndexKey(key))
        eraseFirst(base, kSymmetrySuffix, base.find(kSymmetrySuffix));
    return replaceAlias(std::move(base));
}

std::vector<ConsolidatedMetric> consolidateMetrics(const std::vector<const Metric*>& metrics) {
    std::vector<ConsolidatedMetric> rows;
    // Holds row indexes rather than pointers, because `rows` may reallocate as it grows. Rows keep
    // the order in which their base keys first appear.
    std::map<std::string, std::size_t> rowOfKey;
    for (const Metric* metric : metrics) {
        const std::string base = deriveBaseKey(metric->key);
        const auto [entry, isNew] = rowOfKey.try_emplace(base, rows.size());
        if (isNew)
            rows.emplace_back();
        ConsolidatedMetric& row = rows[entry->second];
        // The order of the tests decides: a key with both side markers counts as left. A later
        // metric for the same slot replaces the earlier one.
        if (isLeftKey(metric->key)) {
            row.left = metric;
        } else if (isRightKey(metric->key)) {
            row.right = metric;
        } else if (isSymmetryIndexKey(metric->key)) {
            row.symmetryIndex = metric;
        } else {
            row.base = metric;
        }
    }
    return rows;
}

std::vector<ConsolidatedMetric> consolidateMetrics(const std::vector<Metric*>& metrics) {
    // A vector of Metric* doesn't convert to one of const Metric*, so the pointers are copied; the
    // metrics are not.
    return consolidateMetrics(std::vector<const Metric*>(metrics.begin(), metrics.end()));
}

// For 20, the limb formula gives 80 / 120 × 100 ≈ 66.7 and the asymmetry formula −4000 / 120 ≈
// −33.3. For −20 the first is unchanged and the second turns positive. Both divisors are at least
// 100, so neither can be zero.
std::optional<double> convertSymmetryIndex(std::optional<double> signedIndex,
                                           AsymmetryFormula formula) {
    if (!signedIndex)
        return std::nullopt;
    const double s = *signedIndex;
    switch (formula) {
        case AsymmetryFormula::signedSymmetryIndex:
            return s;
        case AsymmetryFormula::limbSymmetryIndex:
            return (100 - std::fabs(s)) / (100 + std::fabs(s)) * 100;
        case AsymmetryFormula::asymmetryIndex:
            // Two equal sides have no asymmetry of either sign: 0, not the -0 of -200 × 0.
            return s == 0 ? 0.0 : -200 * s / (std::fabs(s) + 100);
    }
    return s;
}

}  // namespace vg
