#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"

namespace vg {

enum class Gender { male, female, other };
std::string toString(Gender gender);  // "Male", "Female", "Other"
std::string name(Gender gender);      // stored form: "male", "female", "other"
// The value as text compared case-sensitively with the member names; anything else is male.
Gender genderFromString(const nlohmann::ordered_json& value);

// One measurement of a limb length.
struct LimbLengthMeasurement {
    std::string limbLengthId;
    double lengthM = 0;
    Date timestamp;

    // Requires "length_m" (a number) and "timestamp" (integer milliseconds); TypeError else.
    static LimbLengthMeasurement fromJson(std::string limbLengthId,
                                          const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;

    friend bool operator==(const LimbLengthMeasurement&, const LimbLengthMeasurement&) = default;
};

// Personal data of an athlete; every field optional.
struct AthleteInfo {
    std::optional<Date> birthDate;
    std::optional<double> weightKg;
    std::optional<double> heightCm;
    std::optional<Gender> gender;
    // Per limb length, the measurements newest first.
    std::optional<std::map<std::string, std::vector<LimbLengthMeasurement>>> limbLengthHistory;

    // Lenient: unknown keys and values of other kinds are ignored, except inside the limb
    // length history and a "birth_date" map, whose faults are TypeErrors.
    static AthleteInfo fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;
};

// An athlete as stored in the cloud; the id is the record's key in the athlete list.
struct AthleteMetadata {
    std::string id;
    std::optional<std::string> organisationId;
    std::string teamId;
    std::string name;
    std::optional<AthleteInfo> athleteInfo;

    static AthleteMetadata fromJson(std::string id, const nlohmann::ordered_json& json,
                                    std::optional<std::string> organisationId);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;

    // The same athlete: same id and name.
    friend bool operator==(const AthleteMetadata& a, const AthleteMetadata& b) {
        return a.id == b.id && a.name == b.name;
    }
    std::size_t hash() const;
};

}  // namespace vg
