/*
 * Turns the result map of a pogo analysis run into a record, and a record into its stored JSON.
 * Reading goes from the scalar members to the hops, then to the exclusions drawn from those hops,
 * and ends with the averages, since each later step reads what the earlier ones filled in. After a
 * change to the hops, the exclusions or the average count, recalculateAverages must run again
 * before toJson, which writes avgMetrics as it stands.
 */
#include "core/pogo_analysis_results.h"

#include <cmath>
#include <string>
#include <string_view>

#include "core/date.h"
#include "core/errors.h"
#include "core/json_fields.h"
#include "core/pogo_averaging_calculator.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kPogoAnalysisResultsWhere = "pogo analysis result";

// Treats a missing member and an explicit null alike. The returned pointer refers into the map, so
// it must not outlive it.
const Json* presentMember(const Json& map, std::string_view member) {
    const auto it = map.find(member);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

// Presence is tested first, so that absence gives no value and only a member that is there can
// fail the integer check.
std::optional<std::int64_t> presentInteger(const Json& map, std::string_view member) {
    if (presentMember(map, member) == nullptr)
        return std::nullopt;
    return requireInteger(map, member, kPogoAnalysisResultsWhere);
}

// JSON has no notation for NaN or infinity; the key is still written, with null.
Json finiteOrNull(double value) {
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

Json integerOrNull(const std::optional<std::int64_t>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

PogoAnalysisResults PogoAnalysisResults::fromAlgorithmJson(const Json& map, bool singlePlate,
                                                           double sampleRate) {
    requireObject(map, kPogoAnalysisResultsWhere);
    PogoAnalysisResults results(singlePlate);
    results.sampleRate = sampleRate;
    results.bodyWeightStartIndex = presentInteger(map, "body_weight_start_index");
    results.bodyWeightStopIndex = presentInteger(map, "body_weight_stop_index");
    results.trimStartIndex = presentInteger(map, "trim_start_index").value_or(0);

    if (const Json* bodyWeight = presentMember(map, "body_weight")) {
        if (!bodyWeight->is_number()) {
            throw TypeError(std::string(kPogoAnalysisResultsWhere) +
                            ": \"body_weight\" must be a number, not " +
                            std::string(jsonTypeName(*bodyWeight)));
        }
        results.bodyWeight = bodyWeight->get<double>();
    }

    if (const Json* hops = presentMember(map, "individual_jumps")) {
        if (!hops->is_array()) {
            throw TypeError(std::string(kPogoAnalysisResultsWhere) +
                            ": \"individual_jumps\" must be an array, not " +
                            std::string(jsonTypeName(*hops)));
        }
        results.jumps.reserve(hops->size());
        for (const Json& hop : *hops)
            results.jumps.push_back(PogoSingleJumpResult::fromJson(hop));
    }

    // The copy converts the ordered JSON value to the plain JSON type handed to stanceFromJson.
    // Without the member, legStance keeps its default, DUAL.
    if (const Json* stance = presentMember(map, "leg_stance"))
        results.legStance = stanceFromJson(nlohmann::json(*stance));

    // Exclusions hold hop numbers, not positions in jumps. If hops 1, 2 and 3 were found and hop 2
    // has a large gap, the set holds 2 and the averages use hops 1 and 3.
    for (const PogoSingleJumpResult& hop : results.jumps) {
        if (hop.hasLargeGap())
            results.excludedJumpIndices.insert(hop.numberInSequence);
    }
    // Must come last, as it reads both jumps and excludedJumpIndices.
    results.recalculateAverages();
    return results;
}

void PogoAnalysisResults::recalculateAverages() {
    std::vector<PogoSingleJumpResult> included;
    for (const PogoSingleJumpResult& hop : jumps) {
        if (!excludedJumpIndices.contains(hop.numberInSequence))
            included.push_back(hop);
    }
    // calculateAverages gives nothing for an empty list, which covers both "no hops" and
    // "every hop excluded".
    avgMetrics = PogoAveragingCalculator::calculateAverages(avgCount, included);
}

Json PogoAnalysisResults::toJson() const {
    Json json = Json::object();
    json["date"] = millisecondsSinceEpoch(date);
    json["single_plate"] = singlePlate;
    if (pathToRawCsv && !pathToRawCsv->empty())
        json["path_to_raw_csv"] = *pathToRawCsv;
    json["device_serial_number"] = deviceSerial;
    json["sample_rate"] = finiteOrNull(sampleRate);
    // The vg:: qualifier is needed because the member toJson hides the free function of that name.
    json["leg_stance"] = vg::toJson(legStance);
    json["body_weight"] = finiteOrNull(bodyWeight);
    json["body_weight_start_index"] = integerOrNull(bodyWeightStartIndex);
    json["body_weight_stop_index"] = integerOrNull(bodyWeightStopIndex);
    // Stored as requested, not as used: with three hops left and a count of 5, the averages cover
    // three hops but 5 is written.
    json["avg_count"] = avgCount;
    json["excluded_jump_indices"] = excludedJumpIndices.values();
    json["avg_metrics"] = avgMetrics ? avgMetrics->toJson() : Json(nullptr);
    Json hops = Json::array();
    for (const PogoSingleJumpResult& hop : jumps)
        hops.push_back(hop.toJson());
    json["jumps"] = std::move(hops);
    json["imported_from_excel_file"] = importedFromExcelFile;
    json["is_archived"] = isArchived;
    json["with_armswing"] = withArmswing;
    if (!tags.empty())
        json["tags"] = tags;
    return json;
}

}  // namespace vg
