// Storage object reads and the crash-report sink.
#include <gtest/gtest.h>

#include <ostream>

#include <QJsonArray>
#include <QJsonObject>

#include "cloud_fixture.h"
#include "vg-cloud/json_text.h"

namespace vg::test {
namespace {

// Checks over HTTP who may read a stored object and which crash events the server keeps. Two
// tables drive the parameterized tests: a row becomes one request, and its status picks the checks
// on the answer. The storage permission tests sign in through the CloudTest fixture and send the
// token as a bearer header; the remaining tests build their own clock, server and client, so a
// case can choose its seed and starts with no events. The athlete-scope test has to save a second
// athlete's file before it can read it.
const QString kAlphaObject =
    "organisations%2Forg-a%2Fathletes%2Fa-1%2Fsingle_jumps_raw_data%2F2024_05_01-10_00_00_0.csv";
const QString kBetaObject =
    "organisations%2Forg-b%2Fathletes%2Fb-1%2Fisometric_trials_raw_data%2F2024_05_02-11_00_00_0."
    "csv";

struct StorageCase {
    const char* name;
    const char* user;  // "": no token
    QString object;
    int status;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// StorageCase; without it a failing case is printed as raw bytes.
void PrintTo(const StorageCase& c, std::ostream* out) {
    *out << c.name;
}

// ObjectNameSplitAtSlashes names the same object as MemberReads: with %2F the name is one path
// segment and gives 200, with plain slashes it is several and gives 404.
const StorageCase kStorageCases[] = {
    {"MemberReads", "coach", kAlphaObject, 200},
    {"AthleteMemberReads", "athlete", kAlphaObject, 200},
    {"ForeignObject", "other", kAlphaObject, 403},
    {"OwnOrganisationsObject", "other", kBetaObject, 200},
    {"MissingObject", "coach", "organisations%2Forg-a%2Fnothing.csv", 404},
    {"WithoutToken", "", kAlphaObject, 401},
    {"ObjectNameSplitAtSlashes", "coach",
     "organisations/org-a/athletes/a-1/single_jumps_raw_data/2024_05_01-10_00_00_0.csv", 404},
};

// WithParamInterface adds GetParam() without the second testing::Test base that TestWithParam
// would bring in beside the fixture's.
class StorageRead : public CloudTest, public testing::WithParamInterface<StorageCase> {};
using StorageReadOfAthletes = CloudTest;

TEST_P(StorageRead, GivesObjectsToMembersOnly) {
    const StorageCase& c = GetParam();
    Headers headers;
    // Tests the first character, not the pointer, so a row without a sign-in needs an empty
    // string; nullptr would be dereferenced here.
    if (*c.user) {
        headers.append({"Authorization", "Bearer " + signIn(c.user).idToken});
    }
    const HttpResult reply = http().get(server().storageUrl() + c.object, headers);
    EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
    if (c.status == 200) {
        EXPECT_TRUE(reply.body.startsWith("fp1")) << reply.body.toStdString();
        EXPECT_EQ(reply.header("Content-Type"), "text/csv");
    } else {
        EXPECT_FALSE(reply.json()["error"].isUndefined()) << reply.body.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StorageRead, testing::ValuesIn(kStorageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Storage follows the database's rights: an athlete reads its own athlete's files only.
TEST_F(StorageReadOfAthletes, FollowsTheDatabasesAthleteScope) {
    const QString otherAthletes =
        "organisations/org-a/athletes/a-2/single_jumps_raw_data/2024_05_17-09_30_00_0.csv";
    const QByteArray coach = signIn("coach").idToken;
    const HttpResult saved = callFunction(
        "save_recording",
        {{"organisationId", "org-a"},
         {"athleteId", "a-2"},
         {"recording", QJsonObject{{"athlete_id", "a-2"}}},
         {"rawDataFiles",
          QJsonArray{QJsonObject{{"storagePath", otherAthletes}, {"data", "Zm9yY2U="}}}}},
        coach);
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    // replace() changes its string in place, so a copy is encoded: the save names the path with
    // slashes, while the URL needs it as one segment.
    const QString other = QString(otherAthletes).replace("/", "%2F");
    const struct {
        const char* user;
        QString object;
        int status;
        // Tells apart two refusals that share status 403: the athlete may read a-1's file but not
        // a-2's, while other fails on membership.
        QByteArray refusal;
    } cases[] = {
        {"athlete", kAlphaObject, 200, ""},  {"athlete", other, 403, "athlete-scope"},
        {"coach", other, 200, ""},           {"owner", kAlphaObject, 200, ""},
        {"other", other, 403, "not-member"},
    };
    for (const auto& c : cases) {
        const HttpResult reply =
            http().get(server().storageUrl() + c.object,
                       {{"Authorization", "Bearer " + signIn(c.user).idToken}});
        EXPECT_EQ(reply.status, c.status) << c.user << " " << c.object.toStdString();
        EXPECT_EQ(reply.header("X-VG-Refusal"), c.refusal) << c.user;
    }
}

TEST(StorageObject, KeepsItsBytesExactly) {
    ManualClock clock;
    CloudServer server(clock);
    CloudHttp http;
    const QByteArray token =
        http.post(server.identityUrl() + "accounts:signInWithPassword?key=" + server.apiKey(),
                  R"({"email":"coach@alpha.example","password":"coach-pass"})")
            .json()["idToken"]
            .toString()
            .toLatin1();
    // Compares the whole body: the CRLF line ends, the absent final line break and the uneven
    // decimals (350.0000 beside 349.00) would be lost if the CSV were parsed and written anew.
    EXPECT_EQ(
        http.get(server.storageUrl() + kAlphaObject, {{"Authorization", "Bearer " + token}}).body,
        "fp1,fp2\r\n350.0000,349.00\r\n351.5000,348.25");
}

struct CrashCase {
    const char* name;
    bool seeded;      // the basic seed, else a server without seed (no crash keys)
    const char* key;  // nullptr: no header
    QByteArray body;
    int status;
};

void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << c.name;
}

// The 401 rows carry a well-formed object, so the key decides; the 400 rows carry the seed key, so
// the body does. ["boom"] is valid JSON, but an array.
const CrashCase kCrashCases[] = {
    {"SeedKey", true, "test-crash-key", R"({"message":"boom","level":"error"})", 200},
    {"WrongKey", true, "guess", R"({"message":"boom"})", 401},
    {"NoKey", true, nullptr, R"({"message":"boom"})", 401},
    {"EmptyKey", true, "", R"({"message":"boom"})", 401},
    {"NoKeysSeeded", false, "test-crash-key", R"({"message":"boom"})", 401},
    {"NotAnObject", true, "test-crash-key", R"(["boom"])", 400},
    {"NotJson", true, "test-crash-key", "boom", 400},
};

class CrashSink : public testing::TestWithParam<CrashCase> {};

TEST_P(CrashSink, KeepsEventsSentWithASeedKey) {
    const CrashCase& c = GetParam();
    ManualClock clock;
    CloudServer server(clock, c.seeded ? CloudServer::defaultSeed() : QString());
    CloudHttp http;
    Headers headers;
    // Tests the pointer, not the text: NoKey sends no header, while EmptyKey sends one with an
    // empty value.
    if (c.key) {
        headers.append(qMakePair(QByteArray("X-VG-Crash-Key"), QByteArray(c.key)));
    }
    const HttpResult reply =
        http.post(server.baseUrl().toString() + "/api/vigrant/events", c.body, headers);
    EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
    if (c.status == 200) {
        EXPECT_EQ(reply.json()["id"].toString().size(), 32);
        // Dereferencing the parse result relies on the 200 rows having a JSON object as their
        // body.
        EXPECT_EQ(server.crashEvents(), QJsonArray({*cloud::parseJsonObject(c.body)}));
    } else {
        EXPECT_TRUE(server.crashEvents().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CrashSink, testing::ValuesIn(kCrashCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrashDsn, NamesTheSinkWithTheSeedKey) {
    ManualClock clock;
    CloudServer seeded(clock);
    EXPECT_EQ(
        seeded.crashDsn("vigrant-test"),
        QString("http://test-crash-key@127.0.0.1:%1/vigrant-test").arg(seeded.baseUrl().port()));
    // Events arrive in order, whichever project they name.
    CloudHttp http;
    for (const char* message : {"first", "second"}) {
        http.post(seeded.baseUrl().toString() + "/api/vigrant-test/events",
                  cloud::jsonText(QJsonObject{{"message", message}}),
                  {{"X-VG-Crash-Key", "test-crash-key"}});
    }
    // Arrays compare element by element, so swapped events would fail.
    EXPECT_EQ(seeded.crashEvents(),
              QJsonArray({QJsonObject{{"message", "first"}}, QJsonObject{{"message", "second"}}}));
}

}  // namespace
}  // namespace vg::test
