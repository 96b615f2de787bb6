/*
 * Converts one hop between its flat JSON map and its typed form, and tells real hops from gaps in
 * the series. Reading takes the three indices through truncatedIndex, then hands the same map to
 * the metric table. Writing puts both parts back into one map.
 */
#include "core/pogo_single_jump_result.h"

#include <cmath>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/json_fields.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// A required number truncated to a 64-bit integer. Reals outside the 64-bit range have no
// integer to truncate to and are refused rather than converted with undefined results.
std::int64_t truncatedIndex(const Json& hop, std::string_view member) {
    const auto it = hop.find(member);
    if (it == hop.end())
        throw TypeError("pogo hop: \"" + std::string(member) + "\" is missing");
    if (!it->is_number()) {
        throw TypeError("pogo hop: \"" + std::string(member) + "\" must be a number, not " +
                        std::string(jsonTypeName(*it)));
    }
    // Integers skip the double conversion below, which could not hold each value beyond 2^53
    // exactly.
    if (it->is_number_integer())
        return requireInteger(hop, member, "pogo hop");
    // Truncation goes toward zero: 12.9 becomes 12 and -3.7 becomes -3.
    const double truncated = std::trunc(it->get<double>());
    // 2^63 is the first double past the int64 range; -2^63 itself fits.
    constexpr double limit = 9223372036854775808.0;
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(truncated >= -limit && truncated < limit)) {
        throw TypeError("pogo hop: \"" + std::string(member) +
                        "\" must be a number within the 64-bit integer range, not " + it->dump());
    }
    return static_cast<std::int64_t>(truncated);
}

}  // namespace

PogoSingleJumpResult PogoSingleJumpResult::fromJson(const Json& hop) {
    requireObject(hop, "pogo hop");
    const std::int64_t number = truncatedIndex(hop, "number_in_sequence");
    const std::int64_t takeoff = truncatedIndex(hop, "takeoff_index");
    const std::int64_t landing = truncatedIndex(hop, "landing_index");
    return {number, takeoff, landing, PogoSingleJumpMetricTable::fromJson(hop)};
}

Json PogoSingleJumpResult::toJson() const {
    Json json = Json::object();
    json["number_in_sequence"] = numberInSequence;
    json["takeoff_index"] = takeoffIndex;
    json["landing_index"] = landingIndex;
    // Kept in a named variable because items() only refers to it while the loop runs.
    const Json values = metricTable.toJson();
    for (const auto& [member, value] : values.items())
        json[member] = value;
    return json;
}

// Both limits are strict, so exactly 1.0 s still counts as a hop. An absent flight time decides
// nothing and leaves the answer to the contact time.
bool PogoSingleJumpResult::hasLargeGap() const {
    const auto& flightTime = metricTable.metric(PogoMetricKey::flightTime).rawValue;
    if (flightTime && *flightTime > 1.0)
        return true;
    return metricTable.valueOrZero(PogoMetricKey::contactTime) > 1.0;
}

}  // namespace vg
