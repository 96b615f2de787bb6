// The realtime database's reads, its one write and its rules, over HTTP.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "cloud_fixture.h"
#include "vg-cloud/account_table.h"
#include "vg-cloud/token_signer.h"

namespace vg::test {
namespace {

using namespace std::chrono_literals;

// Whose token a request carries: a user of the basic seed, none, or a broken one.
enum class Token {
    owner,
    coach,
    athlete,
    admin,
    other,
    lonely,
    none,
    // The owner's real token, which goes stale because tokenFor moves the server's clock on after
    // the sign-in.
    expired,
    // The coach's token with its subject rewritten to "u-owner", so the signature no longer fits
    // what the token says.
    forged,
    // The trailing underscore is needed because "unsigned" is a C++ keyword.
    unsigned_,
    // For this one and the next, the token itself stays good; it is the coach's account that
    // changes after the sign-in.
    disabled,
    deleted
};

// One row is one request with the answer it must get. The fields are filled by position, so a new
// field means touching each row of kCases.
struct DatabaseCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits, without spaces or dashes.
    const char* name;
    Token token;
    const char* method;
    const char* path;  // after "/db/", as sent
    // Raw text of the request, so a JSON string carries its own quotes: "\"org-a\"" is valid JSON,
    // while "\"org-a" lacks the closing quote and expects 400.
    const char* body;
    int status;
    // Stays "" for the other statuses, and the test then demands that the header is missing or
    // empty.
    const char* refusal;  // "X-VG-Refusal" of a 401
};

// The statuses draw a line between refusal and nonsense: 401 is a well-formed request that the
// rules deny, 400 a path or body that cannot be understood, whoever asks, and 405 an unsupported
// method. A PUT of {"a":1} parses but names no organisation of the user, hence 401 and not 400.
// The version record is readable without a token, so writing it without one is refused as
// "read-only", not "no-token".
const DatabaseCase kCases[] = {
    {"OwnUserRecord", Token::owner, "GET", "users/u-owner.json", "", 200, ""},
    {"OtherUsersRecord", Token::owner, "GET", "users/u-coach.json", "", 401, "not-owner"},
    {"OwnUserField", Token::athlete, "GET", "users/u-athlete/organisations.json", "", 200, ""},
    {"OrganisationNameByCoach", Token::coach, "GET", "organisations/org-a/name.json", "", 200, ""},
    {"OrganisationNameByAthlete", Token::athlete, "GET", "organisations/org-a/name.json", "", 200,
     ""},
    {"OrganisationNameByOutsider", Token::other, "GET", "organisations/org-a/name.json", "", 401,
     "not-member"},
    {"OwnMembership", Token::athlete, "GET", "organisations/org-a/members/u-athlete.json", "", 200,
     ""},
    {"OthersMembership", Token::owner, "GET", "organisations/org-a/members/u-coach.json", "", 401,
     "not-owner"},
    {"AthletesByCoach", Token::coach, "GET", "organisations/org-a/athlete_metadata.json", "", 200,
     ""},
    {"AthletesByOwner", Token::owner, "GET", "organisations/org-a/athlete_metadata.json", "", 200,
     ""},
    {"AthletesByAthlete", Token::athlete, "GET", "organisations/org-a/athlete_metadata.json", "",
     401, "athlete-scope"},
    {"LinkedAthleteByAthlete", Token::athlete, "GET",
     "organisations/org-a/athlete_metadata/a-1.json", "", 200, ""},
    {"OtherAthleteByAthlete", Token::athlete, "GET",
     "organisations/org-a/athlete_metadata/a-2.json", "", 401, "athlete-scope"},
    {"AthletesByOutsider", Token::other, "GET", "organisations/org-a/athlete_metadata.json", "",
     401, "not-member"},
    {"TeamsByAthlete", Token::athlete, "GET", "organisations/org-a/teams.json", "", 200, ""},
    {"ExercisesByAthlete", Token::athlete, "GET", "organisations/org-a/exercises.json", "", 200,
     ""},
    {"TagsByAthlete", Token::athlete, "GET", "organisations/org-a/tag_library.json", "", 200, ""},
    {"TagsByUserWithoutOrganisation", Token::lonely, "GET", "organisations/org-a/tag_library.json",
     "", 401, "not-member"},
    {"MissingNodeIsNull", Token::other, "GET", "organisations/org-b/exercises.json", "", 200, ""},
    {"VersionRecordWithoutToken", Token::none, "GET", "vigrant_versions/vigrant_2.json", "", 200,
     ""},
    {"NoToken", Token::none, "GET", "users/u-owner.json", "", 401, "no-token"},
    {"ExpiredToken", Token::expired, "GET", "users/u-owner.json", "", 401, "token-expired"},
    {"ForgedSubject", Token::forged, "GET", "users/u-owner.json", "", 401, "bad-signature"},
    {"AlgorithmNone", Token::unsigned_, "GET", "users/u-owner.json", "", 401, "bad-algorithm"},
    {"DisabledUser", Token::disabled, "GET", "users/u-coach.json", "", 401, "user-disabled"},
    {"DeletedUser", Token::deleted, "GET", "users/u-coach.json", "", 401, "user-not-found"},
    {"PutActiveOrganisation", Token::admin, "PUT", "users/u-admin/active_organisation_vg2.json",
     "\"org-a\"", 200, ""},
    {"PutForeignOrganisation", Token::owner, "PUT", "users/u-owner/active_organisation_vg2.json",
     "\"org-b\"", 401, "not-user-organisation"},
    {"PutNotText", Token::owner, "PUT", "users/u-owner/active_organisation_vg2.json", "{\"a\":1}",
     401, "not-user-organisation"},
    {"PutMalformed", Token::owner, "PUT", "users/u-owner/active_organisation_vg2.json", "\"org-a",
     400, ""},
    {"PutOthersActiveOrganisation", Token::owner, "PUT",
     "users/u-coach/active_organisation_vg2.json", "\"org-a\"", 401, "not-owner"},
    {"PutIsAdmin", Token::owner, "PUT", "users/u-owner/is_admin.json", "true", 401, "read-only"},
    {"PutOrganisationName", Token::owner, "PUT", "organisations/org-a/name.json", "\"Mine\"", 401,
     "read-only"},
    {"PutVersionRecord", Token::none, "PUT", "vigrant_versions/vigrant_2.json", "{}", 401,
     "read-only"},
    {"PutWithoutToken", Token::none, "PUT", "users/u-owner/active_organisation_vg2.json",
     "\"org-a\"", 401, "no-token"},
    {"Patch", Token::owner, "PATCH", "users/u-owner.json", "{}", 405, ""},
    {"WholeOrganisation", Token::owner, "GET", "organisations/org-a.json", "", 400, ""},
    {"AllMembers", Token::owner, "GET", "organisations/org-a/members.json", "", 400, ""},
    {"UnknownNode", Token::owner, "GET", "organisations/org-a/recordings.json", "", 400, ""},
    {"UnknownRoot", Token::owner, "GET", "secrets.json", "", 400, ""},
    {"NoJsonSuffix", Token::owner, "GET", "users/u-owner", "", 400, ""},
    {"DoubleSlash", Token::owner, "GET", "users//u-owner.json", "", 400, ""},
    {"LeadingDoubleSlash", Token::owner, "GET", "/users/u-owner.json", "", 400, ""},
    {"EncodedSlash", Token::owner, "GET", "users/u-owner%2Fname.json", "", 400, ""},
    {"Dot", Token::owner, "GET", "users/u.owner.json", "", 400, ""},
    {"Hash", Token::owner, "GET", "users/u%23owner.json", "", 400, ""},
    {"Dollar", Token::owner, "GET", "users/u%24owner.json", "", 400, ""},
    {"OpeningBracket", Token::owner, "GET", "users/u%5Bowner.json", "", 400, ""},
    {"ClosingBracket", Token::owner, "GET", "users/u%5Downer.json", "", 400, ""},
    {"ControlCharacter", Token::owner, "GET", "users/u%01owner.json", "", 400, ""},
    {"NotUtf8", Token::owner, "GET", "users/u%FFowner.json", "", 400, ""},
    {"KeyOver128Bytes", Token::owner, "GET",
     "users/"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.json",
     "", 400, ""},
};

class DatabaseRule : public CloudTest, public testing::WithParamInterface<DatabaseCase> {
  protected:
    // Does more than fetch a token: some cases also move the clock or alter the coach's account,
    // so it has to run before the request is sent, and once per request.
    QByteArray tokenFor(Token token) {
        // There is no default label, so a compiler that checks enum switches can point out a newly
        // added Token that has no case here.
        switch (token) {
            case Token::owner:
                return signIn("owner").idToken;
            case Token::coach:
                return signIn("coach").idToken;
            case Token::athlete:
                return signIn("athlete").idToken;
            case Token::admin:
                return signIn("admin").idToken;
            case Token::other:
                return signIn("other").idToken;
            case Token::lonely:
                return signIn("lonely").idToken;
            case Token::none:
                return {};
            case Token::expired: {
                // Sign in before the clock moves; a token issued afterwards would be fresh and the
                // request would succeed.
                const QByteArray owner = signIn("owner").idToken;
                // Exactly an hour, with no second to spare: the case expects "token-expired"
                // already at an age of 3600 s.
                clock().advance(3600s);
                return owner;
            }
            case Token::forged:
                // The case asks for u-owner's own record, so the changed subject would satisfy the
                // ownership rule; only the signature check stands in the way.
                return withSubject(signIn("coach").idToken, "u-owner");
            case Token::unsigned_:
                // Starts from a valid owner token, which leaves the missing signature as the one
                // thing to refuse. The expected reason is "bad-algorithm", not "bad-signature".
                return unsignedToken(signIn("owner").idToken);
            case Token::disabled: {
                const QByteArray coach = signIn("coach").idToken;
                // Comes after the sign-in so that a good token exists already. The request is for
                // the coach's own record, so the refusal has to come from looking up the account
                // when the request arrives, not from the token or the path.
                server().server().accounts().setDisabled("u-coach", true);
                return coach;
            }
            case Token::deleted: {
                const QByteArray coach = signIn("coach").idToken;
                // Same order as for the disabled account, but the account is gone altogether and
                // the expected reason changes to "user-not-found".
                server().server().accounts().remove("u-coach");
                return coach;
            }
        }
        // Reached only by a value outside the enum, as the cases above all return; it keeps the
        // function from ending without a result.
        return {};
    }
};

TEST_P(DatabaseRule, AnswersAsTheRulesSay) {
    const DatabaseCase& c = GetParam();
    // The token is an argument of the call, so tokenFor's changes to the clock and accounts are
    // complete before the request goes out.
    const HttpResult reply = http().send(c.method, dbUrl(c.path, tokenFor(c.token)), c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
    // QByteArray compares a null and an empty array as equal, so an expected "" also matches a
    // header that was not sent.
    EXPECT_EQ(reply.header("X-VG-Refusal"), QByteArray(c.refusal));
    // The body is the same whatever the reason, so "not-owner" and "no-token" can be told apart
    // only by the header checked above.
    if (c.status == 401) {
        EXPECT_EQ(reply.json(), QJsonObject({{"error", "Permission denied"}}));
    }
}

// The generator turns a row's name into the test's, as in
// Cases/DatabaseRule.AnswersAsTheRulesSay/OwnUserRecord, which lets a single row be run with a
// filter.
INSTANTIATE_TEST_SUITE_P(Cases, DatabaseRule, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using DatabaseRead = CloudTest;

TEST_F(DatabaseRead, GivesTheSubtreeAsTheApplicationReadsIt) {
    const QByteArray coach = signIn("coach").idToken;
    const QJsonObject athletes =
        http().get(dbUrl("organisations/org-a/athlete_metadata.json", coach)).json().toObject();
    // QJsonObject gives its keys sorted, so the comparison does not depend on the order in which
    // the server wrote them.
    EXPECT_EQ(athletes.keys(), (QStringList{"a-1", "a-2", "a-3"}));
    // Compares the whole object, so an added or missing field in the seed's athlete fails here
    // too.
    EXPECT_EQ(
        athletes["a-1"].toObject(),
        (QJsonObject{{"name", "Ada Athlete"},
                     {"team_id", "t-1"},
                     {"player_info", QJsonObject{{"weight_kg", 60.5}, {"gender", "female"}}}}));
    EXPECT_EQ(http().get(dbUrl("organisations/org-a/name.json", coach)).json(), "Alpha Club");
    EXPECT_EQ(http().get(dbUrl("users/u-coach.json", coach)).json()["organisations"],
              QJsonArray({"org-a"}));
    const QJsonObject exercises =
        http().get(dbUrl("organisations/org-a/exercises.json", coach)).json().toObject();
    // Indexing a missing key gives an undefined value instead of failing, so a wrong level in this
    // chain shows up as an unequal name.
    EXPECT_EQ(exercises["PLATE_DEVICE"]["e-1"]["name"], "Countermovement jump");
    // A node that does not exist is no error: the answer is the JSON text null, compared as raw
    // bytes to rule out an empty body.
    EXPECT_EQ(http().get(dbUrl("organisations/org-a/teams/t-9.json", coach)).body, "null");
    const HttpResult version = http().get(dbUrl("vigrant_versions/vigrant_2.json"));
    EXPECT_EQ(version.json()["windows_required_version"], "2.0.0");
    EXPECT_TRUE(version.header("Content-Type").startsWith("application/json"));
}

TEST_F(DatabaseRead, ThePutChangesTheActiveOrganisationAndNothingElse) {
    const QByteArray admin = signIn("admin").idToken;
    // Taken before the write, to be compared field for field with the record after it.
    const QJsonValue before = http().get(dbUrl("users/u-admin.json", admin)).json();
    // The answer to a PUT repeats the written value as JSON, quotes included. Without a successful
    // write the comparison below would mean nothing, hence ASSERT.
    ASSERT_EQ(
        http().put(dbUrl("users/u-admin/active_organisation_vg2.json", admin), "\"org-a\"").body,
        "\"org-a\"");
    // Holds only while the seed already has org-a as the admin's active organisation; seeding
    // another one would make the two records differ in that field.
    EXPECT_EQ(http().get(dbUrl("users/u-admin.json", admin)).json(), before);
    EXPECT_EQ(http().put(dbUrl("users/u-admin/is_admin.json", admin), "false").status, 401);
    // The status alone does not show that nothing was stored; had the refused write gone through,
    // this would read "false".
    EXPECT_EQ(http().get(dbUrl("users/u-admin/is_admin.json", admin)).body, "true");
}

// Paths that a URL-checking client never sends arrive from plain sockets all the same. (A
// stray "%" that starts no escape is read by the HTTP server as a literal "%", "%25".)
TEST_F(DatabaseRead, RefusesRawPathsThatAreNotKeys) {
    const quint16 port = server().baseUrl().port();
    // No token is sent, so a path taken for a key would get 401. With "." or the double slash
    // tidied away, the last two would become users/u-owner.json and do just that; 400 shows that
    // they are refused as they stand. %FF never occurs in UTF-8, and %C3 opens a two-byte
    // character that the following "." cannot complete.
    for (const char* path :
         {"/db/users/%FF.json", "/db/users/%C3.json", "/db/users/../secrets.json",
          "/db/users/./u-owner.json", "/db/users//u-owner.json"}) {
        EXPECT_EQ(CloudHttp::rawStatus(
                      port, "GET " + QByteArray(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"),
                  400)
            << path;
    }
}

TEST_F(DatabaseRead, RefusesATokenIssuedAheadOfTheClock) {
    // The server's own signer makes the signature valid, which leaves the times as the only ground
    // for refusal.
    const cloud::TokenSigner& signer = server().server().signer();
    // Read from the test's clock, which the server runs on, and not from the system's.
    const qint64 now = clock().now().toSecsSinceEpoch();
    // Valid from 60 s ahead until 3660 s ahead, the usual hour moved on by a minute. Any tolerance
    // for clock differences would have to stay below 60 s for this to be refused.
    const QByteArray early = signer.sign({"u-owner", "owner@alpha.example", now + 60, now + 3660});
    EXPECT_EQ(http().get(dbUrl("users/u-owner.json", early)).header("X-VG-Refusal"),
              "token-not-yet-valid");
}

TEST_F(DatabaseRead, RefusesATokenOfAnotherKey) {
    const qint64 now = clock().now().toSecsSinceEpoch();
    // Unlike the forged case, where the content was changed after signing, this token is intact
    // and its signature fits its content, but it was made with a different 32-byte key.
    const cloud::TokenSigner stranger(QByteArray(32, 'k'), "vg-cloud", "vigrant-test");
    // The hour starts at the clock's present second, so the token is neither early nor expired and
    // the key decides.
    const QByteArray token = stranger.sign({"u-owner", "owner@alpha.example", now, now + 3600});
    EXPECT_EQ(http().get(dbUrl("users/u-owner.json", token)).header("X-VG-Refusal"),
              "bad-signature");
}

}  // namespace
}  // namespace vg::test
