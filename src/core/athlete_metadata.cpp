/*
 * Converts athlete records, their personal data and their limb length history between JSON and
 * typed values. AthleteMetadata::fromJson reads the outer record and passes "player_info" to
 * AthleteInfo::fromJson, which uses the helpers above it for each member; the toJson methods run
 * the same path in reverse. Loosely typed members are converted or skipped, whereas a malformed
 * birth date text, measurement or container throws TypeError, which ends the reading of the whole
 * record. The athlete's id and organisation travel outside the JSON.
 */
#include "core/athlete_metadata.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "core/enum_texts.h"
#include "core/errors.h"
#include "core/json_fields.h"
#include "core/number_format.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

constexpr auto kGenderDisplayTexts = enumTexts<Gender>({
    {Gender::male, "Male"},
    {Gender::female, "Female"},
    {Gender::other, "Other"},
});
// The check runs at compile time, so a Gender value added without a text here is meant to stop the
// build.
static_assert(kGenderDisplayTexts.coversEnumerators());

// The stored form.
constexpr auto kGenderNames = enumTexts<Gender>({
    {Gender::male, "male"},
    {Gender::female, "female"},
    {Gender::other, "other"},
});
static_assert(kGenderNames.coversEnumerators());

// Any JSON value as the text a record keeps for it ("42" for the number 42).
std::string anyToText(const Json& value) {
    // Strings are returned as they are, since dump() would put them in quotes.
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return value.dump();
    if (value.is_number_float())
        return formatShortest(value.get<double>());
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    // What remains, such as null, arrays and objects, is kept as its JSON text.
    return value.dump();
}

// A missing or null member reads as empty text, and other types are converted: a "team_id" stored
// as the number 42 becomes "42".
std::string textOrEmpty(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return "";
    return anyToText(*found);
}

// An integer count of milliseconds, or a map whose "value" is the text of one.
std::optional<Date> readBirthDate(const Json& value) {
    if (value.is_number_integer())
        return dateFromMillisecondsSinceEpoch(value.get<std::int64_t>());
    // A value that is neither an integer nor an object, such as a fraction or plain text, counts
    // as no birth date and does not throw.
    if (!value.is_object())
        return std::nullopt;
    const auto inner = value.find("value");
    if (inner == value.end() || inner->is_null())
        return std::nullopt;
    if (!inner->is_string())
        throw TypeError("athlete: \"birth_date\" value must be a string");
    const auto text = inner->get<std::string>();
    std::int64_t milliseconds = 0;
    const auto end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, milliseconds);
    // The whole text must be consumed: "86400000" is accepted, but "86400000x" stops before the
    // end and " 5" fails at the blank, so both throw.
    if (text.empty() || ec != std::errc() || ptr != end) {
        throw TypeError("athlete: \"birth_date\" value is not an integer: " + text);
    }
    return dateFromMillisecondsSinceEpoch(milliseconds);
}

std::optional<double> readNumber(const Json& value) {
    if (value.is_number())
        return value.get<double>();
    return std::nullopt;
}

// Turns the stored map of maps into one list per limb length. Entries that are not objects are
// skipped, but an object without "length_m" or "timestamp" makes LimbLengthMeasurement::fromJson
// throw. The inner keys are dropped, as the order comes from the timestamps.
std::map<std::string, std::vector<LimbLengthMeasurement>> readHistory(const Json& history) {
    std::map<std::string, std::vector<LimbLengthMeasurement>> lists;
    for (const auto& [limbLengthId, measurements] : history.items()) {
        if (!measurements.is_object())
            continue;
        std::vector<LimbLengthMeasurement> list;
        for (const auto& [position, measurement] : measurements.items()) {
            if (measurement.is_object()) {
                list.push_back(LimbLengthMeasurement::fromJson(limbLengthId, measurement));
            }
        }
        // Newest first: timestamps 100, 300, 200 become 300, 200, 100. The stable sort keeps
        // measurements with equal timestamps in their stored order.
        std::ranges::stable_sort(list, std::greater<>{}, &LimbLengthMeasurement::timestamp);
        lists[limbLengthId] = std::move(list);
    }
    return lists;
}

// Numbers the inner keys by list position, "m0", "m1" and so on, so a list sorted by readHistory
// has its newest measurement under "m0". The keys are assigned anew on each write and do not
// identify a measurement.
Json writeHistory(const std::map<std::string, std::vector<LimbLengthMeasurement>>& history) {
    Json json = Json::object();
    for (const auto& [limbLengthId, list] : history) {
        Json measurements = Json::object();
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Appended: GCC 12 takes a literal + a temporary string for an overflow (a false
            // -Wstringop-overflow in the insert it inlines).
            measurements[std::string("m").append(std::to_string(i))] = list[i].toJson();
        }
        json[limbLengthId] = std::move(measurements);
    }
    return json;
}

std::string optionalText(const std::optional<double>& value) {
    return value ? formatShortest(*value) : "null";
}

std::string dateText(const std::optional<Date>& date) {
    return date ? std::to_string(millisecondsSinceEpoch(*date)) : "null";
}

}  // namespace

std::string toString(Gender gender) {
    return kGenderDisplayTexts.string(gender);
}

std::string name(Gender gender) {
    return kGenderNames.string(gender);
}

// Text that matches no stored name, and a null value, fall back to male and do not throw.
Gender genderFromString(const Json& value) {
    const std::string text = value.is_null() ? "" : anyToText(value);
    return kGenderNames.find(text).value_or(Gender::male);
}

LimbLengthMeasurement LimbLengthMeasurement::fromJson(std::string limbLengthId, const Json& json) {
    constexpr std::string_view where = "limb length measurement";
    requireObject(json, where);
    const auto length = json.find("length_m");
    if (length == json.end() || !length->is_number()) {
        throw TypeError("limb length measurement: \"length_m\" must be a number");
    }
    return {std::move(limbLengthId), length->get<double>(),
            dateFromMillisecondsSinceEpoch(requireInteger(json, "timestamp", where))};
}

Json LimbLengthMeasurement::toJson() const {
    return {{"length_m", lengthM}, {"timestamp", millisecondsSinceEpoch(timestamp)}};
}

std::string LimbLengthMeasurement::toString() const {
    return "LimbLengthMeasurement{limbLengthId: " + limbLengthId +
           ", lengthM: " + formatShortest(lengthM) + ", timestamp: " + dateText(timestamp) + "}";
}

// Unknown keys are ignored. A weight or height that is not a number leaves its field empty, while
// a "gender" key that is present sets a gender whatever its value.
AthleteInfo AthleteInfo::fromJson(const Json& json) {
    requireObject(json, "athlete personal data");
    AthleteInfo info;
    for (const auto& [key, value] : json.items()) {
        if (key == "birth_date") {
            info.birthDate = readBirthDate(value);
        } else if (key == "weight_kg") {
            if (auto number = readNumber(value))
                info.weightKg = number;
        } else if (key == "height_cm") {
            if (auto number = readNumber(value))
                info.heightCm = number;
        } else if (key == "gender") {
            info.gender = genderFromString(value);
        } else if (key == "limb_length_history" && value.is_object()) {
            info.limbLengthHistory = readHistory(value);
        }
    }
    return info;
}

Json AthleteInfo::toJson() const {
    Json json = Json::object();
    if (birthDate)
        json["birth_date"] = millisecondsSinceEpoch(*birthDate);
    if (weightKg)
        json["weight_kg"] = *weightKg;
    if (heightCm)
        json["height_cm"] = *heightCm;
    if (gender)
        json["gender"] = name(*gender);
    // An empty history is left out like a missing one, so after a round trip it comes back as
    // absent.
    if (limbLengthHistory && !limbLengthHistory->empty()) {
        json["limb_length_history"] = writeHistory(*limbLengthHistory);
    }
    return json;
}

std::string AthleteInfo::toString() const {
    std::string history = "null";
    if (limbLengthHistory)
        history = writeHistory(*limbLengthHistory).dump();
    // Uses the display text of the gender ("Male"), where toJson stores the lower-case name
    // ("male"); this text is not meant to be read back by fromJson.
    return "AthleteInfo{birthDate: " + dateText(birthDate) +
           ", weightKg: " + optionalText(weightKg) + ", heightCm: " + optionalText(heightCm) +
           ", gender: " + (gender ? vg::toString(*gender) : "null") +
           ", limbLengthHistory: " + history + "}";
}

AthleteMetadata AthleteMetadata::fromJson(std::string id, const Json& json,
                                          std::optional<std::string> organisationId) {
    requireObject(json, "athlete");
    AthleteMetadata athlete;
    athlete.id = std::move(id);
    athlete.organisationId = std::move(organisationId);
    athlete.name = textOrEmpty(json, "name");
    athlete.teamId = textOrEmpty(json, "team_id");
    const auto info = json.find("player_info");
    // Missing and null both mean no personal data; another type that is not an object is an error.
    if (info != json.end() && !info->is_null()) {
        if (!info->is_object())
            throw TypeError("athlete: \"player_info\" must be an object");
        athlete.athleteInfo = AthleteInfo::fromJson(*info);
    }
    return athlete;
}

Json AthleteMetadata::toJson() const {
    Json json = Json::object();
    json["name"] = name;
    json["team_id"] = teamId;
    // The member is written even without personal data, as an explicit null, which fromJson reads
    // back as absent.
    json["player_info"] = athleteInfo ? athleteInfo->toJson() : Json(nullptr);
    return json;
}

std::string AthleteMetadata::toString() const {
    return "AthleteMetadata(name: " + name + ", id: " + id + ", teamId: " + teamId + ")";
}

std::size_t AthleteMetadata::hash() const {
    // Only id and name take part, so records that agree on both get the same hash whatever their
    // other fields hold. The shift makes the two contributions differ: without it, equal id and
    // name would cancel to 0 and swapping them would give the same hash.
    return std::hash<std::string>{}(id) ^ (std::hash<std::string>{}(name) << 1);
}

}  // namespace vg
