/*
 * Converts organisation records (teams, exercises, info fields, tags, roles, instruction articles)
 * between JSON and their types. Each JSON reader first requires a map, then takes the members one
 * by one, passing along a short record name for error messages. Ids and keys come from the caller
 * and are not written back by toJson, so whoever stores a record must keep its id beside it.
 */
#include "core/organisation_records.h"

#include "core/enum_texts.h"
#include "core/errors.h"
#include "core/json_fields.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// One table serves both directions: toString looks up the text of a role, userOrgRoleFromString
// the role of a text.
constexpr auto kRoleNames = enumTexts<UserOrgRole>({
    {UserOrgRole::owner, "owner"},
    {UserOrgRole::coach, "coach"},
    {UserOrgRole::athlete, "athlete"},
});
static_assert(kRoleNames.coversEnumerators());

// A text member that must be a text when present; null counts as absent.
std::string textOrEmpty(const Json& json, std::string_view member, std::string_view where) {
    return optionalString(json, member, where).value_or("");
}

std::vector<std::string> requireStringList(const Json& json, std::string_view member,
                                           std::string_view where) {
    // Checked before the optional reader is called, so that an absent member or a value that is
    // not an array throws here; an empty array passes.
    const auto found = json.find(member);
    if (found == json.end() || !found->is_array()) {
        throw TypeError(std::string(where) + ": \"" + std::string(member) +
                        "\" must be an array of strings");
    }
    return optionalStringList(json, member, where);
}

}  // namespace

Team Team::fromDatabase(std::string id, const Json& json) {
    constexpr std::string_view where = "team";
    requireObject(json, where);
    Team team;
    team.id = std::move(id);
    // Only an absent member leaves the date at its default; a null goes on to requireInteger,
    // unlike "created_at" in TrialTag::fromJson.
    if (json.contains("creation_date")) {
        team.creationDate =
            dateFromMillisecondsSinceEpoch(requireInteger(json, "creation_date", where));
    }
    if (json.contains("name"))
        team.name = requireString(json, "name", where);
    return team;
}

Json Team::toJson(Date now) const {
    // The date written is the caller's now, not the creationDate member.
    return {{"name", name}, {"creation_date", millisecondsSinceEpoch(now)}};
}

Exercise Exercise::fromJson(std::string key, const Json& json, DeviceType deviceType) {
    constexpr std::string_view where = "exercise";
    requireObject(json, where);
    return {std::move(key), requireString(json, "name", where), deviceType,
            optionalString(json, "limb_length_id", where)};
}

Json Exercise::toJson() const {
    Json json = {{"name", name}};
    // An empty id is left out just like a missing one, so the two are stored alike.
    if (limbLengthId && !limbLengthId->empty())
        json["limb_length_id"] = *limbLengthId;
    return json;
}

std::string Exercise::toString() const {
    // The vg:: is needed: inside this member function a plain toString would find the member,
    // which takes no argument, and hide the free function.
    return "Exercise{key: " + key + ", name: " + name +
           ", deviceType: " + vg::toString(deviceType) +
           ", limbLengthId: " + limbLengthId.value_or("null") + "}";
}

CustomInfoField CustomInfoField::fromJson(const Json& json) {
    constexpr std::string_view where = "custom info field";
    requireObject(json, where);
    return {requireString(json, "title", where), requireStringList(json, "suggestions", where),
            requireString(json, "value", where)};
}

Json CustomInfoField::toJson() const {
    return {{"title", title}, {"suggestions", suggestions}, {"value", value}};
}

TrialTag TrialTag::fromJson(const Json& json, std::string id, Date now) {
    constexpr std::string_view where = "tag";
    requireObject(json, where);
    TrialTag tag;
    tag.id = std::move(id);
    tag.name = textOrEmpty(json, "name", where);
    tag.description = textOrEmpty(json, "description", where);
    tag.enabled = optionalBool(json, "enabled", where, true);
    tag.createdBy = textOrEmpty(json, "created_by", where);
    // Set before the look-up, so a tag whose "created_at" is absent or null counts as created now.
    tag.createdAt = now;
    const auto created = json.find("created_at");
    if (created != json.end() && !created->is_null()) {
        tag.createdAt = dateFromMillisecondsSinceEpoch(requireInteger(json, "created_at", where));
    }
    return tag;
}

Json TrialTag::toJson() const {
    return {{"name", name},
            {"description", description},
            {"enabled", enabled},
            {"created_at", millisecondsSinceEpoch(createdAt)},
            {"created_by", createdBy}};
}

std::string toString(UserOrgRole role) {
    return kRoleNames.string(role);
}

UserOrgRole userOrgRoleFromString(std::string_view text) {
    // A text that matches no role, such as "referee", gives coach instead of an error.
    return kRoleNames.findIgnoringCase(text).value_or(UserOrgRole::coach);
}

std::string UserOrgMembership::toString() const {
    return "UserOrgMembership(orgId: " + orgId + ", name: " + name +
           ", role: " + vg::toString(role) + ", athleteId: " + athleteId.value_or("null") + ")";
}

JumpInstructionArticle JumpInstructionArticle::fromJson(const Json& json) {
    constexpr std::string_view where = "jump instruction article";
    requireObject(json, where);
    requireString(json, "abbreviation", where);  // required, though not kept
    // The values are matched by position, and the first three are all texts, so swapping two of
    // them would still compile. Braces evaluate from left to right: with several bad members, the
    // first one listed here is reported.
    return {requireString(json, "name", where), requireString(json, "tabLabel", where),
            requireString(json, "videoUrl", where), requireStringList(json, "steps", where)};
}

}  // namespace vg
