/*
 * Reads a result map or a stored jump into a SingleJumpResult and writes the stored form back out.
 * Reading runs in a fixed order: the index range gives the plotted stretch, the stretch goes into
 * the annotations, and the annotations supply the stance and jump type with which the metric table
 * is built. Malformed input ends in an exception before the result is returned, so a caller gets a
 * complete record or none. Equality and hash go by where a jump is stored or when it was made, not
 * by its measurements.
 */
#include "core/single_jump_result.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "core/errors.h"
#include "core/json_fields.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;
using Milliseconds = std::chrono::milliseconds;

constexpr std::string_view kSingleJumpResultWhere = "Jump result";

// Folds a missing key and a JSON null into one null pointer, so callers need a single test. The
// pointer leads into `map` and is good only while that map lives unchanged.
const Json* presentMember(const Json& map, std::string_view key) {
    const auto it = map.find(key);
    return it != map.end() && !it->is_null() ? &*it : nullptr;
}

// "plot_annotations", or the older spelling "plot_anotations"; one of them must hold a map.
const Json& annotationMap(const Json& map) {
    // The first spelling with a non-null value decides. A null under the newer key falls through
    // to the older one, but a list there throws at once, even if the older key holds a map.
    for (const std::string_view key : {"plot_annotations", "plot_anotations"}) {
        if (const Json* member = presentMember(map, key)) {
            if (!member->is_object()) {
                throw TypeError(std::string(kSingleJumpResultWhere) + ": \"" + std::string(key) +
                                "\" must be an object, not " + std::string(jsonTypeName(*member)));
            }
            return *member;
        }
    }
    throw TypeError(std::string(kSingleJumpResultWhere) + ": \"plot_annotations\" is missing");
}

const Json& metricTableMap(const Json& map) {
    const Json* member = presentMember(map, "metric_table");
    if (member == nullptr)
        throw TypeError(std::string(kSingleJumpResultWhere) + ": \"metric_table\" is missing");
    if (!member->is_object()) {
        throw TypeError(std::string(kSingleJumpResultWhere) +
                        ": \"metric_table\" must be an object, not " +
                        std::string(jsonTypeName(*member)));
    }
    return *member;
}

// Milliseconds since the epoch as a date. Values the clock cannot represent are refused
// rather than wrapped around.
ResultTrial::Date dateFromMilliseconds(std::int64_t milliseconds) {
    using Duration = ResultTrial::Date::duration;
    // The largest count of whole milliseconds the clock's duration can hold, so the conversion
    // below cannot overflow. With a 64-bit nanosecond clock it is 9,223,372,036,854 ms, in the
    // year 2262.
    constexpr auto limit = std::chrono::duration_cast<Milliseconds>(Duration::max()).count();
    if (milliseconds > limit || milliseconds < -limit) {
        throw TypeError(std::string(kSingleJumpResultWhere) +
                        ": \"date\" is out of range: " + std::to_string(milliseconds));
    }
    return ResultTrial::Date(std::chrono::duration_cast<Duration>(Milliseconds(milliseconds)));
}

}  // namespace

// Inside std::move the names mean the parameters, which hide the members of the same name.
SingleJumpResult::SingleJumpResult(JumpMetricTable metricTable, JumpPlotAnnotations plotAnnotations,
                                   Date date)
    : ResultTrial(date),
      metricTable(std::move(metricTable)),
      plotAnnotations(std::move(plotAnnotations)) {}

SingleJumpResult SingleJumpResult::fromJson(const nlohmann::ordered_json& map,
                                            std::int64_t jumpIndex, bool singlePlate,
                                            std::string deviceSerial,
                                            std::optional<std::string> appVersion,
                                            double sampleRate, Date date) {
    // The negated comparison also catches NaN, for which `> 0` is false; isfinite then refuses
    // infinity. This comes first because both plot indexes are divided by the rate.
    if (!(sampleRate > 0) || !std::isfinite(sampleRate))
        throw ArgumentError("The sample rate of a jump result must be a positive number");
    requireObject(map, kSingleJumpResultWhere);

    // Absent indexes count as 0. At 1000 Hz, indexes 500 and 2500 give a stretch from 0.5 s to 2.5
    // s.
    const std::int64_t plotStartIndex =
        optionalInteger(map, "plot_start_index", kSingleJumpResultWhere).value_or(0);
    // Kept optional so that a stored 0 differs from no value: a 0 here wins, and "plot_end_index"
    // is read only when this one is absent.
    const auto lastIndex = optionalInteger(map, "plot_last_index", kSingleJumpResultWhere);
    const std::int64_t plotLastIndex =
        lastIndex ? *lastIndex
                  : optionalInteger(map, "plot_end_index", kSingleJumpResultWhere).value_or(0);

    // The plotted stretch ends at the last index under either spelling, so that older jumps
    // stored with "plot_end_index" do not get a stretch ending at 0 s.
    auto annotations = JumpPlotAnnotations::fromJson(
        annotationMap(map), static_cast<double>(plotStartIndex) / sampleRate,
        static_cast<double>(plotLastIndex) / sampleRate);

    // Older stored jumps kept two event times in the metric table; they win over the
    // annotation map's.
    const Json& tableMap = metricTableMap(map);
    // Only a time that is present overwrites; otherwise the annotations keep what they read
    // themselves.
    if (const auto brakingEnd = optionalReal(tableMap, "braking_end_time", kSingleJumpResultWhere))
        annotations.setBrakingEndTime(brakingEnd);
    if (const auto unweightEnd =
            optionalReal(tableMap, "unweight_end_time", kSingleJumpResultWhere))
        annotations.setUnweightEndTime(unweightEnd);
    // Has to come before the annotations are moved into the result, since it still reads their
    // stance and jump type.
    auto table =
        JumpMetricTable::fromJson(tableMap, annotations.legStance(), annotations.jumpType());

    // A stored 0 is a real date, the epoch; only an absent one gives way to the caller's.
    const auto storedDate = optionalInteger(map, "date", kSingleJumpResultWhere);
    SingleJumpResult result(std::move(table), std::move(annotations),
                            storedDate ? dateFromMilliseconds(*storedDate) : date);
    result.jumpIndex = jumpIndex;
    result.singlePlate = singlePlate;
    result.plotStartIndex = plotStartIndex;
    result.plotLastIndex = plotLastIndex;
    result.withArmswing = optionalBool(map, "with_armswing", kSingleJumpResultWhere, false);
    result.detectedJumpIndex = optionalInteger(map, "detected_jump_index", kSingleJumpResultWhere);
    // The jump's own path wins over the general one. toJson writes just "path_to_raw_csv", so a
    // stored and reloaded jump finds its path through the second lookup.
    result.pathToRawCsv = optionalString(map, "path_to_this_jump_raw_csv", kSingleJumpResultWhere);
    if (!result.pathToRawCsv)
        result.pathToRawCsv = optionalString(map, "path_to_raw_csv", kSingleJumpResultWhere);
    result.sampleRate = sampleRate;
    result.deviceSerial = std::move(deviceSerial);
    result.appVersion = std::move(appVersion);
    result.recordingComment = "";
    result.comment = optionalString(map, "comment", kSingleJumpResultWhere);
    result.tags = optionalStringList(map, "tags", kSingleJumpResultWhere);
    result.isArchived = optionalBool(map, "is_archived", kSingleJumpResultWhere, false);
    result.importedFromExcelFile =
        optionalBool(map, "imported_from_excel_file", kSingleJumpResultWhere, false);
    // Without "plot_data" no series is set and reading still succeeds. The series is shared as
    // const, so its holders can use one copy without changing it under each other.
    if (const Json* plotData = presentMember(map, "plot_data"))
        result.setRawData(
            std::make_shared<const RawData>(RawData::fromJson(*plotData, sampleRate)));
    return result;
}

nlohmann::ordered_json SingleJumpResult::toJson() const {
    // An ordered object keeps its members in the order of the assignments below, so moving a line
    // changes the stored text. The jump index, serial and app version are not set here; fromJson
    // needs them from its caller.
    Json json = Json::object();
    json["metric_table"] = metricTable.toJson();
    json["plot_annotations"] = plotAnnotations.toJson();
    json["plot_start_index"] = plotStartIndex;
    json["plot_last_index"] = plotLastIndex;
    json["date"] = millisecondsSinceEpoch(date);
    json["single_plate"] = singlePlate;
    // A missing path is written as an explicit null, which reads back as absent.
    json["path_to_raw_csv"] = pathToRawCsv ? Json(*pathToRawCsv) : Json(nullptr);
    json["sample_rate"] = sampleRate;
    // Null reads back as false, so a flag set on a dj jump does not survive storing and reloading.
    json["with_armswing"] =
        plotAnnotations.jumpType() == JumpType::cmj ? Json(withArmswing) : Json(nullptr);
    json["imported_from_excel_file"] = importedFromExcelFile;
    json["is_archived"] = isArchived;
    writeCommentAndTags(json);
    return json;
}

bool operator==(const SingleJumpResult& a, const SingleJumpResult& b) {
    const std::string& pathA = a.storedFirebasePath();
    const std::string& pathB = b.storedFirebasePath();
    // One path alone is not enough to compare by: a copy with a path and one without are matched
    // by date and index.
    if (!pathA.empty() && !pathB.empty())
        return pathA == pathB;
    return a.date == b.date && a.jumpIndex == b.jumpIndex;
}

std::size_t SingleJumpResult::hash() const {
    // Jumps at the same index of different recordings share a hash; == tells them apart.
    return std::hash<std::int64_t>{}(jumpIndex);
}

nlohmann::ordered_json JumpAnalysisResults::toJson() const {
    // Starts as an array so that an empty list gives [] and not null. The pointers in the list
    // must not be null, as each is followed.
    Json json = Json::array();
    for (const auto& jump : jumps)
        json.push_back(jump->toJson());
    return json;
}

}  // namespace vg
