/*
 * Checks how the records for athletes, teams, exercises, tags, custom fields, articles and
 * memberships read JSON, write it back and compare. Written JSON is compared as dumped text in
 * many places, so the order of keys counts as well as the values. On reading, some fields quietly
 * fall back to a default while others end in TypeError, and the tests pin which input does which.
 * Moments are passed in as fixed milliseconds, so the expected dates do not depend on the clock.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "core/athlete_metadata.h"
#include "core/errors.h"
#include "core/organisation_records.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

Date ms(std::int64_t milliseconds) {
    return dateFromMillisecondsSinceEpoch(milliseconds);
}

TEST(AthleteMetadata, ReadsAnyNameAsTextAndWritesNullPersonalData) {
    // Id and organisation come in as arguments, not from the map, and toJson() writes neither. A
    // missing player_info is written as null, but a number in its place is refused.
    const auto athlete = AthleteMetadata::fromJson("a1", Json{{"name", 42}}, "org");
    EXPECT_EQ(athlete.name, "42");
    EXPECT_EQ(athlete.teamId, "");
    EXPECT_EQ(athlete.organisationId, "org");
    EXPECT_FALSE(athlete.athleteInfo);
    EXPECT_EQ(athlete.toJson().dump(), R"({"name":"42","team_id":"","player_info":null})");
    EXPECT_EQ(athlete.toString(), "AthleteMetadata(name: 42, id: a1, teamId: )");
    EXPECT_THROW(AthleteMetadata::fromJson("a", Json{{"player_info", 3}}, std::nullopt), TypeError);
}

TEST(AthleteMetadata, EqualByIdAndName) {
    auto a = AthleteMetadata::fromJson("a1", Json{{"name", "Ann"}, {"team_id", "t"}}, "o");
    auto b = AthleteMetadata::fromJson("a1", Json{{"name", "Ann"}}, std::nullopt);
    // Team and organisation differ here, so hash() has to leave them out too; equal records with
    // different hashes would break lookups in unordered containers.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    b.id = "a2";
    EXPECT_NE(a, b);
}

TEST(AthleteInfo, WritesOnlyWhatIsSet) {
    AthleteInfo info;
    info.gender = Gender::female;
    EXPECT_EQ(info.toJson().dump(), R"({"gender":"female"})");
    // An empty history counts as unset: emplace() creates a map without entries and the written
    // text does not change.
    info.limbLengthHistory.emplace();
    EXPECT_EQ(info.toJson().dump(), R"({"gender":"female"})");
}

TEST(AthleteInfo, ReadsLenientlyAndSortsMeasurementsNewestFirst) {
    // Wrong types here are dropped without an error: height as text leaves heightCm unset, and the
    // text under "note" and the number under "arm" are skipped. The wrapped birth date holds its
    // milliseconds as text.
    const auto info = AthleteInfo::fromJson(Json::parse(R"({
      "birth_date": {"value": "946684800000"},
      "weight_kg": 70, "height_cm": "180", "gender": "Female", "unknown": true,
      "limb_length_history": {
        "leg": {"m0": {"length_m": 0.90, "timestamp": 1000},
                "m1": {"length_m": 0.91, "timestamp": 2000},
                "m2": {"length_m": 0.92, "timestamp": 3000},
                "note": "skipped"},
        "arm": 5
      }})"));
    EXPECT_EQ(info.birthDate, ms(946684800000));
    EXPECT_EQ(info.weightKg, 70.0);
    EXPECT_FALSE(info.heightCm);
    EXPECT_EQ(info.gender, Gender::male);  // case matters
    ASSERT_TRUE(info.limbLengthHistory);
    EXPECT_FALSE(info.limbLengthHistory->contains("arm"));
    const auto& leg = info.limbLengthHistory->at("leg");
    ASSERT_EQ(leg.size(), 3u);
    EXPECT_EQ(leg[0].lengthM, 0.92);
    EXPECT_EQ(leg[2].lengthM, 0.90);
    // Entries are numbered by their place in the sorted list, so m0 is now the newest (3000),
    // though it was the oldest (1000) in the input.
    const Json written = info.toJson();
    EXPECT_EQ(written["limb_length_history"]["leg"]["m0"].dump(),
              R"({"length_m":0.92,"timestamp":3000})");
    EXPECT_EQ(AthleteInfo::fromJson(written).limbLengthHistory, info.limbLengthHistory);
}

TEST(AthleteInfo, BirthDateForms) {
    // A bare date must be an integer; 5.0 and an empty object leave it unset. Once the object has
    // a "value", that must be text made up of a whole number, so both the number 5 and "5x" throw.
    EXPECT_EQ(AthleteInfo::fromJson(Json{{"birth_date", 5}}).birthDate, ms(5));
    EXPECT_FALSE(AthleteInfo::fromJson(Json{{"birth_date", 5.0}}).birthDate);
    EXPECT_FALSE(AthleteInfo::fromJson(Json{{"birth_date", Json::object()}}).birthDate);
    EXPECT_THROW(AthleteInfo::fromJson(Json{{"birth_date", {{"value", 5}}}}), TypeError);
    EXPECT_THROW(AthleteInfo::fromJson(Json{{"birth_date", {{"value", "5x"}}}}), TypeError);
}

TEST(AthleteInfo, ABadMeasurementFailsTheWholeRecord) {
    // The measurement has no timestamp. Unlike the skipped entries above, an object that lacks a
    // required key is an error, and it passes up through the athlete record as well.
    const Json bad = Json::parse(R"({"limb_length_history": {"leg": {"m0": {"length_m": 1}}}})");
    EXPECT_THROW(AthleteInfo::fromJson(bad), TypeError);
    EXPECT_THROW(AthleteMetadata::fromJson("a", Json{{"player_info", bad}}, std::nullopt),
                 TypeError);
}

TEST(Gender, FromString) {
    EXPECT_EQ(genderFromString("female"), Gender::female);
    EXPECT_EQ(genderFromString("Female"), Gender::male);
    EXPECT_EQ(genderFromString(nullptr), Gender::male);
    EXPECT_EQ(genderFromString("other"), Gender::other);
    EXPECT_EQ(toString(Gender::other), "Other");
}

TEST(Team, ReadsStrictlyAndWritesTheMomentOfCreation) {
    // toJson() writes the moment it is given, 99, and not the creationDate of 7 that was read.
    const Team team = Team::fromDatabase("t1", Json{{"name", "U18"}, {"creation_date", 7}});
    EXPECT_EQ(team.creationDate, ms(7));
    EXPECT_EQ(team.toJson(ms(99)).dump(), R"({"name":"U18","creation_date":99})");
    // A null is not the same as a missing key: a null name throws, while a missing one reads as
    // empty text.
    EXPECT_THROW(Team::fromDatabase("t", Json{{"creation_date", nullptr}}), TypeError);
    EXPECT_THROW(Team::fromDatabase("t", Json{{"name", nullptr}}), TypeError);
    EXPECT_EQ(Team::fromDatabase("t", Json::object()).name, "");
    EXPECT_NE(Team::fromDatabase("t1", Json{{"name", "A"}}),
              Team::fromDatabase("t2", Json{{"name", "A"}}));
}

TEST(Exercise, EqualByNameWithMatchingHash) {
    const auto a = Exercise::fromJson("e1", Json{{"name", "Squat"}}, DeviceType::plate);
    const auto b = Exercise::fromJson("e2", Json{{"name", "Squat"}, {"limb_length_id", "leg"}},
                                      DeviceType::cable);
    // Id, device type and limb length all differ; the name alone decides equality, so the hash may
    // depend on nothing else.
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Exercise>{}(a), std::hash<Exercise>{}(b));
    EXPECT_EQ(a.toJson().dump(), R"({"name":"Squat"})");
    EXPECT_EQ(b.toJson().dump(), R"({"name":"Squat","limb_length_id":"leg"})");
    EXPECT_THROW(Exercise::fromJson("e", Json::object(), DeviceType::plate), TypeError);
    EXPECT_EQ(b.toString(),
              "Exercise{key: e2, name: Squat, deviceType: DeviceType.cable, limbLengthId: leg}");
}

TEST(TrialTag, MissingFieldsGetDefaults) {
    // The last argument stands in for a missing created_at, which is why 1234 shows up in both the
    // field and the written text.
    const TrialTag tag = TrialTag::fromJson(Json::object(), "tag1", ms(1234));
    EXPECT_TRUE(tag.enabled);
    EXPECT_EQ(tag.createdAt, ms(1234));
    EXPECT_EQ(tag.name, "");
    EXPECT_EQ(tag.toJson().dump(),
              R"({"name":"","description":"","enabled":true,"created_at":1234,"created_by":""})");
    // Defaults cover missing keys only. A key of the wrong type throws, and created_at refuses the
    // real 1.5 instead of truncating it.
    EXPECT_THROW(TrialTag::fromJson(Json{{"enabled", "yes"}}, "t", ms(0)), TypeError);
    EXPECT_THROW(TrialTag::fromJson(Json{{"created_at", 1.5}}, "t", ms(0)), TypeError);
    EXPECT_THROW(TrialTag::fromJson(Json{{"name", 3}}, "t", ms(0)), TypeError);
}

TEST(CustomInfoFieldAndArticle, RequireEveryKey) {
    const Json field = Json::parse(R"({"title": "Sport", "suggestions": ["Rugby"], "value": "x"})");
    EXPECT_EQ(CustomInfoField::fromJson(field).toJson(), field);
    EXPECT_THROW(CustomInfoField::fromJson(Json{{"title", "a"}, {"value", "b"}}), TypeError);
    // The elements of the list are checked too: a number among the suggestions fails the whole
    // field.
    EXPECT_THROW(
        CustomInfoField::fromJson(Json::parse(R"({"title":"a","suggestions":[1],"value":"b"})")),
        TypeError);

    const Json article = Json::parse(
        R"({"name": "CMJ", "abbreviation": "CMJ", "tabLabel": "CMJ", "videoUrl": "cmj.mp4", "steps": ["Stand", "Jump"]})");
    EXPECT_EQ(JumpInstructionArticle::fromJson(article).steps.size(), 2u);
    Json noAbbreviation = article;
    noAbbreviation.erase("abbreviation");
    EXPECT_THROW(JumpInstructionArticle::fromJson(noAbbreviation), TypeError);
}

TEST(UserOrgMembership, RolesDecideRights) {
    // Case does not matter for roles, unlike for genders, and a name that is not known reads as
    // coach.
    EXPECT_EQ(userOrgRoleFromString("OWNER"), UserOrgRole::owner);
    EXPECT_EQ(userOrgRoleFromString("Athlete"), UserOrgRole::athlete);
    EXPECT_EQ(userOrgRoleFromString("admin"), UserOrgRole::coach);
    const UserOrgMembership owner{"o", "Club", UserOrgRole::owner, std::nullopt};
    const UserOrgMembership coach{"o", "Club", UserOrgRole::coach, std::nullopt};
    const UserOrgMembership athlete{"o", "Club", UserOrgRole::athlete, "a1"};
    EXPECT_TRUE(owner.canManage() && coach.canManage() && !athlete.canManage());
    EXPECT_TRUE(athlete.isAthlete() && !coach.isAthlete());
    EXPECT_EQ(athlete.toString(),
              "UserOrgMembership(orgId: o, name: Club, role: athlete, athleteId: a1)");
    EXPECT_NE(owner, coach);
}

}  // namespace
}  // namespace vg
