#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/device_type.h"

// The small records of the organisation side: teams, exercises, info-sheet fields, trial tags,
// the user's membership and the jump instruction articles. Cloud forms use snake_case keys.
namespace vg {

struct Team {
    std::string id;  // empty for a team not yet created
    std::string name;
    std::optional<Date> creationDate;

    // "creation_date" must be integer milliseconds and "name" a text when present.
    static Team fromDatabase(std::string id, const nlohmann::ordered_json& json);
    // The body of a create call: the name and the moment of creation.
    nlohmann::ordered_json toJson(Date now = std::chrono::system_clock::now()) const;

    friend bool operator==(const Team& a, const Team& b) {
        return a.id == b.id && a.name == b.name;
    }
};

// An exercise the organisation defined for one device kind.
struct Exercise {
    std::string key;  // empty for an exercise not yet created
    std::string name;
    DeviceType deviceType = DeviceType::notOurDevice;
    std::optional<std::string> limbLengthId;

    static Exercise fromJson(std::string key, const nlohmann::ordered_json& json,
                             DeviceType deviceType);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;

    // Exercises are the same when their names are; the hash follows the name alone so that
    // equal exercises hash equally.
    friend bool operator==(const Exercise& a, const Exercise& b) { return a.name == b.name; }
};

// A user-defined field of the info sheet.
struct CustomInfoField {
    std::string title;
    std::vector<std::string> suggestions;
    std::string value;

    static CustomInfoField fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
};

// A tag that can be attached to trials.
struct TrialTag {
    std::string id;
    std::string name;
    std::string description;
    bool enabled = true;
    Date createdAt;
    std::string createdBy;

    // Missing texts are empty, a missing "enabled" is true and a missing "created_at" is now.
    static TrialTag fromJson(const nlohmann::ordered_json& json, std::string id,
                             Date now = std::chrono::system_clock::now());
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const TrialTag& a, const TrialTag& b) { return a.id == b.id; }
};

enum class UserOrgRole { owner, coach, athlete };
std::string toString(UserOrgRole role);  // the member name
// Lower-cased "owner" and "athlete" are those roles; any other text is coach.
UserOrgRole userOrgRoleFromString(std::string_view text);

// The signed-in user's membership of one organisation.
struct UserOrgMembership {
    std::string orgId;
    std::string name;
    UserOrgRole role = UserOrgRole::coach;
    std::optional<std::string> athleteId;

    bool isAthlete() const { return role == UserOrgRole::athlete; }
    bool canManage() const { return role == UserOrgRole::owner || role == UserOrgRole::coach; }
    std::string toString() const;

    friend bool operator==(const UserOrgMembership&, const UserOrgMembership&) = default;
};

// How to perform one jump type.
struct JumpInstructionArticle {
    std::string name;
    std::string tabLabel;
    std::string videoUrl;
    std::vector<std::string> steps;

    // Requires "name", "abbreviation", "tabLabel", "videoUrl" (texts) and "steps" (texts).
    static JumpInstructionArticle fromJson(const nlohmann::ordered_json& json);
};

}  // namespace vg

template <>
struct std::hash<vg::Exercise> {
    std::size_t operator()(const vg::Exercise& e) const { return std::hash<std::string>{}(e.name); }
};
