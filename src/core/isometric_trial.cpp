/*
 * Reads a trial from JSON, writes it back, and derives its headline figures from whichever metric
 * table the stance selects. fromJson checks the members it reads and throws on the first that does
 * not fit, so a caller gets a complete trial or none. The result getters go through chosenMetrics,
 * so a changed stance changes their answers without any recalculation. rawData falls back on the
 * filtered series of the tables when no raw data has been stored. Date, device type and index are
 * arguments of fromJson, not members it reads.
 */
#include "core/isometric_trial.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "core/debug_log.h"
#include "core/errors.h"
#include "core/json_fields.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kIsometricTrialWhere = "isometric trial";

// The type name brings its own article, so the parts join into a sentence such as: isometric
// trial: "end_time" must be a number, not a string.
[[noreturn]] void throwWrongType(std::string_view member, std::string_view expected,
                                 const Json& found) {
    throw TypeError(std::string(kIsometricTrialWhere) + ": \"" + std::string(member) +
                    "\" must be " + std::string(expected) + ", not " +
                    std::string(jsonTypeName(found)));
}

// A required member; null counts as missing.
const Json& requirePresent(const Json& object, std::string_view member) {
    const auto it = object.find(member);
    if (it == object.end() || it->is_null())
        throw TypeError(std::string(kIsometricTrialWhere) + ": \"" + std::string(member) +
                        "\" is missing");
    return *it;
}

// The pointer leads into the given object and is valid only while that object lives unchanged;
// nullptr stands for both missing and null.
const Json* presentMember(const Json& object, std::string_view member) {
    const auto it = object.find(member);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Goes through requirePresent, so a null is reported as missing rather than as a wrong type.
// Integers are accepted and converted.
double requireNumber(const Json& object, std::string_view member) {
    const Json& value = requirePresent(object, member);
    if (!value.is_number())
        throwWrongType(member, "a number", value);
    return value.get<double>();
}

std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view member) {
    const Json* value = presentMember(object, member);
    if (value == nullptr)
        return std::nullopt;
    // is_number_integer also holds for unsigned values, so the range has to be checked first:
    // 9223372036854775808, one above the signed maximum, would otherwise pass the next check and
    // not fit the result.
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throwWrongType(member, "a 64-bit integer", *value);
    if (!value->is_number_integer())
        throwWrongType(member, "an integer", *value);
    return value->get<std::int64_t>();
}

// A channel table when the member is present; failures name the member.
std::optional<IsometricMetricTable> readTable(const Json& trial, std::string_view member,
                                              Stance stance, bool isSingleChannel) {
    const Json* map = presentMember(trial, member);
    if (map == nullptr)
        return std::nullopt;
    if (!map->is_object())
        throwWrongType(member, "an object", *map);
    // Rethrown with the member name in front, so that the message tells which of the three tables
    // failed.
    try {
        return IsometricMetricTable::fromJson(*map, stance, isSingleChannel);
    } catch (const TypeError& error) {
        throw TypeError(std::string(kIsometricTrialWhere) + ": \"" + std::string(member) +
                        "\": " + error.what());
    }
}

// The cloud path of a trial that has not been saved: organisation, athlete and recording
// are still empty.
std::string placeholderPath(std::int64_t trialIndex) {
    return "organisations//athletes//recordings//isometric_analysis/trials/" +
           std::to_string(trialIndex);
}

}  // namespace

IsometricTrial::IsometricTrial() = default;

IsometricTrial IsometricTrial::fromJson(Date date, DeviceType deviceType,
                                        const nlohmann::ordered_json& json,
                                        std::int64_t trialIndex) {
    requireObject(json, kIsometricTrialWhere);
    IsometricTrial trial;
    trial.setFirebasePath(placeholderPath(trialIndex));
    trial.deviceType = deviceType;
    trial.date = date;
    trial.trialIndex = trialIndex;

    trial.comment = optionalString(json, "comment", kIsometricTrialWhere);
    trial.pathToRawCsv = optionalString(json, "path_to_raw_csv", kIsometricTrialWhere);
    trial.isArchived = optionalBool(json, "is_archived", kIsometricTrialWhere, false);
    trial.importedFromExcelFile =
        optionalBool(json, "imported_from_excel_file", kIsometricTrialWhere, false);
    trial.tags = optionalStringList(json, "tags", kIsometricTrialWhere);
    trial.endTime = requireNumber(json, "end_time");
    trial.startTime = requireNumber(json, "start_time");
    trial.sampleRate = requireNumber(json, "sample_rate");
    trial.stance = stanceFromJson(nlohmann::json(requirePresent(json, "stance")));
    trial.migratedFromProtocolVersion = optionalInteger(json, "migrated_from_protocol_version");

    // The channel tables first: the total needs to know whether there is a second channel.
    if (auto table = readTable(json, "cha1_metrics", Stance::LEFT, true))
        trial.cha1Metrics = std::move(*table);
    // Assigned even when absent, because having no value is what marks a one-channel recording. A
    // missing channel 1 or total table leaves the empty default in place instead.
    trial.cha2Metrics = readTable(json, "cha2_metrics", Stance::RIGHT, true);
    if (auto table = readTable(json, "total_metrics", Stance::DUAL, !trial.cha2Metrics))
        trial.totalMetrics = std::move(*table);
    return trial;
}

// Members appear in the order they are assigned here, since ordered_json keeps insertion order.
// fromJson does not look at protocol_version.
nlohmann::ordered_json IsometricTrial::toJson() const {
    Json json = Json::object();
    json["protocol_version"] = kProtocolVersion;
    if (migratedFromProtocolVersion)
        json["migrated_from_protocol_version"] = *migratedFromProtocolVersion;
    json["end_time"] = endTime;
    json["start_time"] = startTime;
    json["sample_rate"] = sampleRate;
    json["cha1_metrics"] = cha1Metrics.toJson();
    // An absent channel 2 is written as an explicit null, which readTable takes as absent again.
    json["cha2_metrics"] = cha2Metrics ? cha2Metrics->toJson() : Json(nullptr);
    json["total_metrics"] = totalMetrics.toJson();
    json["path_to_raw_csv"] = pathToRawCsv ? Json(*pathToRawCsv) : Json(nullptr);
    // Qualified because the member function toJson hides the free function of that name inside the
    // class.
    json["stance"] = vg::toJson(stance);
    json["is_archived"] = isArchived;
    json["imported_from_excel_file"] = importedFromExcelFile;
    writeCommentAndTags(json);
    return json;
}

// Reuses the const overload so that the stance rule exists once. The cast only gives back the
// write access the caller already had, since this overload is chosen for non-const trials.
IsometricMetricTable& IsometricTrial::chosenMetrics() {
    return const_cast<IsometricMetricTable&>(std::as_const(*this).chosenMetrics());
}

const IsometricMetricTable& IsometricTrial::chosenMetrics() const {
    switch (stance) {
        case Stance::DUAL:
            return totalMetrics;
        case Stance::LEFT:
            return cha1Metrics;
        case Stance::RIGHT:
            return cha2Metrics ? *cha2Metrics : cha1Metrics;
    }
    // Reached only for a stance value that none of the cases handles.
    return totalMetrics;
}

bool IsometricTrial::isBasic() const {
    return !chosenMetrics().metric("force_100ms").rawValue.has_value();
}

// The fallback makes an unmeasured peak look the same as a measured 0; maxRfd keeps the two apart
// by returning no value.
double IsometricTrial::peakForce() const {
    return chosenMetrics().metric("force_peak").convertedValue().value_or(0.0);
}

std::optional<double> IsometricTrial::maxRfd() const {
    return chosenMetrics().metric("rfd_max").convertedValue();
}

// Left 600 and right 400 give 600 / 1000 * 100 = 60, and symmetryPercentageRight then gives 40.
// With 300 and -300 the divisor is 0 and the result infinite, with 0 and 0 it is NaN; the isfinite
// test turns both into no value.
std::optional<double> IsometricTrial::symmetryPercentageLeft() const {
    const auto left = chosenMetrics().metric("force_peak_left").convertedValue();
    const auto right = chosenMetrics().metric("force_peak_right").convertedValue();
    if (!left || !right)
        return std::nullopt;
    // Sides that cancel out (both 0, or equal and opposite) have no share.
    const double share = *left / (*right + *left) * 100;
    return std::isfinite(share) ? std::optional<double>(share) : std::nullopt;
}

std::optional<double> IsometricTrial::symmetryPercentageRight() const {
    const auto left = symmetryPercentageLeft();
    return left ? std::optional<double>(100 - *left) : std::nullopt;
}

// Only the groin device consults the metrics. The sign is that of the chosen table, so the stance
// can affect the answer there.
std::string IsometricTrial::exercise() const {
    switch (deviceType) {
        case DeviceType::groin:
            return chosenMetrics().forceIsNegative ? "Abduction" : "Adduction";
        case DeviceType::nordic:
            return "Nordic hamstring";
        default:
            return "Unknown";
    }
}

// What is built here is not kept: each call without stored data makes a new object from the
// current series, so later changes to the tables show up in the next call.
std::shared_ptr<const RawData> IsometricTrial::rawData() const {
    if (storedRawData_)
        return storedRawData_;
    const auto& channel1 = cha1Metrics.forceFiltered;
    const auto& total = totalMetrics.forceFiltered;
    if (channel1.empty() || total.empty())
        return nullptr;
    // A second channel without a series of its own adds nothing to draw.
    std::optional<std::vector<double>> channel2;
    if (cha2Metrics && !cha2Metrics->forceFiltered.empty())
        channel2 = cha2Metrics->forceFiltered;
    // Series that RawData refuses with an ArgumentError are logged and then answered like missing
    // data, so callers have just the nullptr case to handle.
    try {
        return std::make_shared<const RawData>(channel1, std::move(channel2), total, sampleRate);
    } catch (const ArgumentError& error) {
        DebugLog::write(std::string("IsometricTrial.rawData: the filtered series do not fit "
                                    "together: ") +
                        error.what());
        return nullptr;
    }
}

bool operator==(const IsometricTrial& a, const IsometricTrial& b) {
    if (&a == &b)
        return true;
    const std::string& pathA = a.storedFirebasePath();
    const std::string& pathB = b.storedFirebasePath();
    // One empty path or one index of 0 is enough to fall back to the dates, so two trials at index
    // 0 are compared by date even when both have paths.
    const bool byPath = !pathA.empty() && !pathB.empty() && a.trialIndex != 0 && b.trialIndex != 0;
    const bool sameIdentity = byPath ? pathA == pathB : a.date == b.date;
    return sameIdentity && a.trialIndex == b.trialIndex;
}

}  // namespace vg
