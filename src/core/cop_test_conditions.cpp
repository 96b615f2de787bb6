/*
 * Converts balance test conditions to and from JSON, makes their display text and hashes them.
 * Reading checks the kind of each member and fills in defaults, so a record with missing members
 * still loads.
 */
#include "core/cop_test_conditions.h"

#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/json_fields.h"
#include "core/text.h"

namespace vg {
namespace {

constexpr std::string_view kCopTestConditionsWhere = "balance test conditions";

}  // namespace

nlohmann::ordered_json CopTestConditions::toJson() const {
    return {
        {"duration_seconds", durationSeconds_},
        {"eyes_closed", eyesClosed_},
        {"unstable_surface", unstableSurface_},
        {"has_secondary_task", hasSecondaryTask_},
    };
}

CopTestConditions CopTestConditions::fromJson(const nlohmann::ordered_json& json) {
    requireObject(json, kCopTestConditionsWhere);
    // Kept when the member is missing or null, and equal to the default in the class; the two must
    // change together.
    std::int64_t duration = 15;
    const auto it = json.find("duration_seconds");
    // requireInteger runs only on a member that is present and not null, so that the default can
    // stand.
    if (it != json.end() && !it->is_null())
        duration = requireInteger(json, "duration_seconds", kCopTestConditionsWhere);
    return {duration, optionalBool(json, "eyes_closed", kCopTestConditionsWhere, false),
            optionalBool(json, "unstable_surface", kCopTestConditionsWhere, false),
            optionalBool(json, "has_secondary_task", kCopTestConditionsWhere, false)};
}

std::string CopTestConditions::summary() const {
    // Duration and eyes are listed whatever their state, the other two only when set: 30 s with
    // eyes closed and a secondary task gives "30s, Eyes Closed, Secondary Task".
    std::vector<std::string> parts{std::to_string(durationSeconds_) + "s",
                                   eyesClosed_ ? "Eyes Closed" : "Eyes Open"};
    if (unstableSurface_)
        parts.emplace_back("Unstable Surface");
    if (hasSecondaryTask_)
        parts.emplace_back("Secondary Task");
    return join(parts, ", ");
}

std::string CopTestConditions::toString() const {
    return "CopTestConditions(" + summary() + ")";
}

std::size_t CopTestConditions::hash() const {
    // One fixed value per flag state, folded in by exclusive or.
    std::size_t h = std::hash<std::int64_t>{}(durationSeconds_);
    // Each flag has its own pair of constants, so conditions that differ in a single flag get
    // different hashes.
    h ^= eyesClosed_ ? 0x9e3779b97f4a7c15ULL : 0x7f4a7c159e3779b9ULL;
    h ^= unstableSurface_ ? 0xbf58476d1ce4e5b9ULL : 0x1ce4e5b9bf58476dULL;
    h ^= hasSecondaryTask_ ? 0x94d049bb133111ebULL : 0x133111eb94d049bbULL;
    return h;
}

}  // namespace vg
