/*
 * Reads a grouped metric row through its metric pointers, which may be null. The name and key fall
 * through the same order: base, left, right, symmetry index. The first one set decides, and the
 * side or index marker is cut from its text.
 */
#include "core/consolidated_metric.h"

#include "core/metric_laterality.h"

namespace vg {
namespace {

// Cuts one occurrence at most and leaves text without the part as it is, so the two nested calls
// in withoutSide can run on any name.
std::string withoutFirst(std::string text, std::string_view part) {
    const auto at = text.find(part);
    if (at != std::string::npos)
        text.erase(at, part.size());
    return text;
}

std::string withoutSide(const std::string& name) {
    return withoutFirst(withoutFirst(name, " - Left"), " - Right");
}

bool hasValue(const Metric* metric) {
    return metric && metric->convertedValue().has_value();
}

const char* flag(const Metric* metric) {
    return metric ? "true" : "false";
}

}  // namespace

std::string ConsolidatedMetric::displayName() const {
    if (base)
        return base->name;
    if (left)
        return withoutSide(left->name);
    if (right)
        return withoutSide(right->name);
    if (symmetryIndex)
        return withoutFirst(symmetryIndex->name, " SI");
    return "Unknown Metric";
}

std::string ConsolidatedMetric::baseKey() const {
    if (base)
        return base->key;
    if (left)
        return stripLaterality(left->key);
    if (right)
        return stripLaterality(right->key);
    if (symmetryIndex)
        return withoutFirst(symmetryIndex->key, "_symmetry_index");
    return "";
}

// A symmetry index without a value counts only when no other member is set: base and left with
// values but an empty index give false. An empty row gives true.
bool ConsolidatedMetric::hasNullValues() const {
    for (const Metric* side : {base, left, right}) {
        if (side && !hasValue(side))
            return true;
    }
    // The loop has already returned for a set metric without a value, so this is true only when
    // all three pointers are null.
    const bool sidesWithoutValue = !hasValue(base) && !hasValue(left) && !hasValue(right);
    return sidesWithoutValue && !hasValue(symmetryIndex);
}

std::string ConsolidatedMetric::toString() const {
    return "ConsolidatedMetric{displayName: " + displayName() + ", baseKey: " + baseKey() +
           ", hasBase: " + flag(base) + ", hasLeft: " + flag(left) + ", hasRight: " + flag(right) +
           ", hasSI: " + flag(symmetryIndex) + "}";
}

}  // namespace vg
