// The cloud functions: their results, their refusals and what they store.
#include <gtest/gtest.h>

#include <ostream>

#include <QJsonArray>
#include <QJsonObject>

#include "cloud_fixture.h"
#include "vg-cloud/data_tree.h"
#include "vg-cloud/json_text.h"
#include "vg-cloud/recording_table.h"
#include "vg-cloud/registry_table.h"
#include "vg-cloud/server.h"

namespace vg::test {
namespace {

using namespace std::chrono_literals;

// The path has the shape the server accepts for athlete a-1 of org-a: organisation, athlete, a
// folder per trial type, then a name made of date, time and trial number. Tests derive
// neighbouring names from it by replacing its tail, so a change to its ending must be carried
// through to those replacements.
const QString kJumpFile =
    "organisations/org-a/athletes/a-1/single_jumps_raw_data/2024_05_17-09_30_00_0.csv";

// Builds the smallest save the server takes: the athlete stands both beside the recording and
// inside it, and there is no saveKey, so two calls with the same arguments are two recordings.
// Tests that need repeats go through keyedSave instead.
QJsonObject saveData(const QString& athlete, const QJsonArray& files) {
    return {{"organisationId", "org-a"},
            {"athleteId", athlete},
            {"recording", QJsonObject{{"athlete_id", athlete}, {"device_type", "PLATE_DEVICE"}}},
            {"rawDataFiles", files}};
}

// The text goes into "data" just as given, with no encoding done here, so that a refusal case can
// pass malformed base64. Callers with real content encode it themselves or write the encoded text
// out, as "Zmlyc3Q=" for the bytes "first".
QJsonObject file(const QString& path, const QString& base64) {
    return {{"storagePath", path}, {"data", base64}};
}

// A save that carries its key and the attempt's number, with a comment to tell attempts apart.
QJsonObject keyedSave(const QString& athlete, const QJsonArray& files, const QString& key,
                      int attempt, const QString& comment) {
    QJsonObject data = saveData(athlete, files);
    data["saveKey"] = key;
    // The number orders the attempts under one key. The server keeps the highest it has taken, so
    // a test must raise it for a repeat that is meant to replace the record, and lower it to play
    // a request that arrives late.
    data["saveAttempt"] = attempt;
    // toObject() hands back a copy, so the changed recording has to be put back into data below;
    // without that the comment would be set on the copy and lost.
    QJsonObject recording = data["recording"].toObject();
    recording["comment"] = comment;
    data["recording"] = recording;
    return data;
}

// A call and its expected answer: the status and the start of the "error" text.
struct FunctionCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest allows there: letters, digits and underscores.
    const char* name;
    const char* user;  // "": no token
    const char* function;
    // The content of the call's "data" member. In a refusal row it is meant to be acceptable
    // except for the one thing the row is about, since the server answers with the first check
    // that fails.
    QJsonObject data;
    int status;
    // Compared as a prefix. A row may stop after the code, as "permission-denied" does, or go on
    // as far as the wording matters; a longer server message then still passes.
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FunctionCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const FunctionCase& c, std::ostream* out) {
    *out << c.name;
}

// Shared by the refusals and the create tests. The date is a double without a fraction, which the
// server takes, whereas 1.5 in the table below is refused. The read-back compares with this whole
// object, so a member added here must be one that the server stores unchanged.
const QJsonObject kValidTeam{{"name", "Throwers"}, {"creation_date", 1715000000000.0}};

// Each row runs against the accounts and records the fixture sets up. The status tells two kinds
// of bad path apart: a well-formed path to another athlete, such as a-2's folder in a save for
// a-1, is 403, while a path of the wrong shape, such as one with "..", an unknown folder or a pogo
// name among the jumps, is 400. The rows copy kJumpFile and kValidTeam during static
// initialisation, which follows the order of definition within a file, so both must stay above
// this table.
const FunctionCase kRefusals[] = {
    // save_recording
    {"SaveWithoutToken", "", "save_recording", saveData("a-1", {}), 401,
     "unauthenticated: no-token"},
    {"SaveByOutsider", "other", "save_recording", saveData("a-1", {}), 403,
     "permission-denied: not a member"},
    {"SaveForUnknownAthlete", "coach", "save_recording", saveData("a-9", {}), 400,
     "invalid-argument: unknown athleteId"},
    {"SaveByAthleteForAnother", "athlete", "save_recording", saveData("a-2", {}), 403,
     "permission-denied: an athlete saves only its own"},
    {"SaveForeignStoragePath", "coach", "save_recording",
     saveData("a-1", {file("organisations/org-b/athletes/b-1/single_jumps_raw_data/"
                           "2024_05_17-09_30_00_0.csv",
                           "YQ==")}),
     403, "permission-denied: storagePath"},
    {"SaveOtherAthletesPath", "coach", "save_recording",
     saveData("a-1", {file("organisations/org-a/athletes/a-2/single_jumps_raw_data/"
                           "2024_05_17-09_30_00_0.csv",
                           "YQ==")}),
     403, "permission-denied: storagePath"},
    {"SaveUnknownFolder", "coach", "save_recording",
     saveData("a-1",
              {file("organisations/org-a/athletes/a-1/golf/2024_05_17-09_30_00_0.csv", "YQ==")}),
     400, "invalid-argument: storagePath"},
    {"SaveTraversal", "coach", "save_recording",
     saveData("a-1", {file("organisations/org-a/athletes/a-1/../../../org-b/athletes/b-1/"
                           "single_jumps_raw_data/2024_05_17-09_30_00_0.csv",
                           "YQ==")}),
     400, "invalid-argument: storagePath"},
    {"SavePogoNameInJumpFolder", "coach", "save_recording",
     saveData("a-1", {file("organisations/org-a/athletes/a-1/single_jumps_raw_data/"
                           "2024_05_17-09_30_00_pogo.csv",
                           "YQ==")}),
     400, "invalid-argument: storagePath"},
    {"SaveSamePathTwice", "coach", "save_recording",
     saveData("a-1", {file(kJumpFile, "YQ=="), file(kJumpFile, "Yg==")}), 400,
     "invalid-argument: storagePath"},
    {"SaveBase64WithoutPadding", "coach", "save_recording",
     saveData("a-1", {file(kJumpFile, "YQ")}), 400, "invalid-argument: data"},
    {"SaveBase64WithSpace", "coach", "save_recording", saveData("a-1", {file(kJumpFile, "YW Jj")}),
     400, "invalid-argument: data"},
    {"SaveBase64UrlAlphabet", "coach", "save_recording", saveData("a-1", {file(kJumpFile, "-_-_")}),
     400, "invalid-argument: data"},
    {"SaveBase64ExtraPadding", "coach", "save_recording",
     saveData("a-1", {file(kJumpFile, "YWJj====")}), 400, "invalid-argument: data"},
    {"SaveWithoutRecording", "coach", "save_recording",
     QJsonObject{{"organisationId", "org-a"}, {"athleteId", "a-1"}, {"rawDataFiles", QJsonArray()}},
     400, "invalid-argument: recording is missing"},
    {"SaveOrganisationNotAKey", "coach", "save_recording",
     QJsonObject{{"organisationId", "org/a"},
                 {"athleteId", "a-1"},
                 {"recording", QJsonObject()},
                 {"rawDataFiles", QJsonArray()}},
     400, "invalid-argument: organisationId"},
    {"SaveAttemptZero", "coach", "save_recording", keyedSave("a-1", {}, "k-1", 0, ""), 400,
     "invalid-argument: saveAttempt must be a whole number from 1"},
    {"SaveFilesNotAList", "coach", "save_recording",
     QJsonObject{{"organisationId", "org-a"},
                 {"athleteId", "a-1"},
                 {"recording", QJsonObject()},
                 {"rawDataFiles", "none"}},
     400, "invalid-argument: rawDataFiles"},
    // create_athlete, create_team, create_exercise
    {"AthleteByAthlete",
     "athlete",
     "create_athlete",
     {{"organisationId", "org-a"}, {"athlete", QJsonObject{{"name", "New"}, {"team_id", "t-1"}}}},
     403,
     "permission-denied: athletes cannot create"},
    {"AthleteByOutsider",
     "other",
     "create_athlete",
     {{"organisationId", "org-a"}, {"athlete", QJsonObject{{"name", "New"}, {"team_id", "t-1"}}}},
     403,
     "permission-denied: not a member"},
    {"AthleteUnknownTeam",
     "coach",
     "create_athlete",
     {{"organisationId", "org-a"}, {"athlete", QJsonObject{{"name", "New"}, {"team_id", "t-b"}}}},
     400,
     "invalid-argument: unknown team_id"},
    {"AthleteBlankName",
     "coach",
     "create_athlete",
     {{"organisationId", "org-a"}, {"athlete", QJsonObject{{"name", "  "}, {"team_id", "t-1"}}}},
     400,
     "invalid-argument: athlete.name is blank"},
    {"AthleteNameNotText",
     "coach",
     "create_athlete",
     {{"organisationId", "org-a"}, {"athlete", QJsonObject{{"name", 7}, {"team_id", "t-1"}}}},
     400,
     "invalid-argument: athlete.name must be text"},
    {"AthleteInfoNotObject",
     "coach",
     "create_athlete",
     {{"organisationId", "org-a"},
      {"athlete", QJsonObject{{"name", "New"}, {"team_id", "t-1"}, {"player_info", "tall"}}}},
     400,
     "invalid-argument: athlete.player_info"},
    {"TeamBlankName",
     "owner",
     "create_team",
     {{"organisationId", "org-a"}, {"team", QJsonObject{{"name", ""}}}},
     400,
     "invalid-argument: team.name is blank"},
    {"TeamDateNotWhole",
     "owner",
     "create_team",
     {{"organisationId", "org-a"}, {"team", QJsonObject{{"name", "T"}, {"creation_date", 1.5}}}},
     400,
     "invalid-argument: team.creation_date"},
    {"TeamByAthlete",
     "athlete",
     "create_team",
     {{"organisationId", "org-a"}, {"team", kValidTeam}},
     403,
     "permission-denied"},
    {"ExerciseUnknownKind",
     "coach",
     "create_exercise",
     {{"organisationId", "org-a"},
      {"deviceType", "NOT_OUT_DEVICE"},
      {"exercise", QJsonObject{{"name", "Squat"}}}},
     400,
     "invalid-argument: deviceType"},
    {"ExerciseLimbLengthNotKey",
     "coach",
     "create_exercise",
     {{"organisationId", "org-a"},
      {"deviceType", "PLATE_DEVICE"},
      {"exercise", QJsonObject{{"name", "Squat"}, {"limb_length_id", "a.b"}}}},
     400,
     "invalid-argument: exercise.limb_length_id"},
    // the registry functions, administrators only
    {"SerialsByNonAdmin",
     "owner",
     "get_serial_numbers",
     {{"device_type", "stadex"}, {"limit", 3}},
     403,
     "permission-denied: administrators only"},
    {"RecordSerialByNonAdmin",
     "coach",
     "record_serial_number",
     {{"serial_number", "PL-R070524-0009"}, {"device_type", "stadex"}},
     403,
     "permission-denied: administrators only"},
    {"CalibrationByNonAdmin",
     "owner",
     "get_device_calibration",
     {{"serial_number", "PL-R070524-0001"}, {"device_type", "stadex"}},
     403,
     "permission-denied: administrators only"},
    {"RecordCalibrationByNonAdmin",
     "athlete",
     "record_channel_calibration",
     {{"serial_number", "PL-R070524-0001"},
      {"device_type", "stadex"},
      {"channel", 0},
      {"gain", 32768.0},
      {"tare_offset", 0.0},
      {"reference_weight", 0.0},
      {"timestamp", "2024-05-17T07:30:00.000Z"}},
     403,
     "permission-denied: administrators only"},
    {"SerialsLimitZero",
     "admin",
     "get_serial_numbers",
     {{"device_type", "stadex"}, {"limit", 0}},
     400,
     "invalid-argument: limit"},
    {"SerialsLimitOver1000",
     "admin",
     "get_serial_numbers",
     {{"device_type", "stadex"}, {"limit", 1001}},
     400,
     "invalid-argument: limit"},
    {"SerialsLimitText",
     "admin",
     "get_serial_numbers",
     {{"device_type", "stadex"}, {"limit", "3"}},
     400,
     "invalid-argument: limit"},
    {"SerialsUnknownDevice",
     "admin",
     "get_serial_numbers",
     {{"device_type", "unknown"}, {"limit", 3}},
     400,
     "invalid-argument: device_type"},
    {"RecordSerialNotAKey",
     "admin",
     "record_serial_number",
     {{"serial_number", "PL/R07"}, {"device_type", "stadex"}},
     400,
     "invalid-argument: serial_number"},
    {"CalibrationChannelFour",
     "admin",
     "record_channel_calibration",
     {{"serial_number", "PL-R070524-0001"},
      {"device_type", "stadex"},
      {"channel", 4},
      {"gain", 32768.0},
      {"tare_offset", 0.0},
      {"reference_weight", 0.0},
      {"timestamp", "2024-05-17T07:30:00.000Z"}},
     400,
     "invalid-argument: channel"},
    {"CalibrationChannelNegative",
     "admin",
     "record_channel_calibration",
     {{"serial_number", "PL-R070524-0001"},
      {"device_type", "stadex"},
      {"channel", -1},
      {"gain", 32768.0},
      {"tare_offset", 0.0},
      {"reference_weight", 0.0},
      {"timestamp", "2024-05-17T07:30:00.000Z"}},
     400,
     "invalid-argument: channel"},
    {"CalibrationGainText",
     "admin",
     "record_channel_calibration",
     {{"serial_number", "PL-R070524-0001"},
      {"device_type", "stadex"},
      {"channel", 1},
      {"gain", "32768"},
      {"tare_offset", 0.0},
      {"reference_weight", 0.0},
      {"timestamp", "2024-05-17T07:30:00.000Z"}},
     400,
     "invalid-argument: gain"},
};

// CloudTest is already a GoogleTest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class FunctionRefusal : public CloudTest, public testing::WithParamInterface<FunctionCase> {};

// Runs once per row of kRefusals: sign in if the row names a user, make the call, then compare the
// answer and what the server holds with the state before it.
TEST_P(FunctionRefusal, AnswersTheRefusalAndStoresNothing) {
    const FunctionCase& c = GetParam();
    // Looks at the first character of the name: a row that names no user skips the sign-in and
    // calls with an empty token.
    const QByteArray token = *c.user ? signIn(c.user).idToken : QByteArray();
    // The registry starts with calibration records of its own, so the rows are copied before the
    // call and compared afterwards. Recordings start at none, so for them a count of zero is
    // enough.
    const QList<QByteArray> calibrationsBefore = server().server().registry().calibrationRows();
    const HttpResult reply = callFunction(c.function, c.data, token);
    EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
    // A reply that is not JSON, or has no "error" text, gives an empty string here and fails the
    // comparison; the body is printed to show what came instead.
    EXPECT_TRUE(reply.json()["error"].toString().startsWith(c.error)) << reply.body.toStdString();
    EXPECT_EQ(server().server().recordings().recordingCount(), 0);
    EXPECT_EQ(server().server().registry().calibrationRows(), calibrationsBefore);
}

// The lambda names each case after its row, so that a single one can be picked with a filter
// ending in "/SaveTraversal", for example, and adding a row does not rename the others as an index
// would.
INSTANTIATE_TEST_SUITE_P(Cases, FunctionRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

using Functions = CloudTest;

// Here the request itself is wrong rather than the fields in its data, so it is sent through
// http() with its verb, body and headers written out; callFunction would wrap the data correctly.
TEST_F(Functions, RefuseMalformedCallsAndUnknownNames) {
    const QByteArray coach = signIn("coach").idToken;
    const Headers bearer{{"Authorization", "Bearer " + coach}};
    const QString url = server().functionsUrl();
    // One raw request and its answer. As in FunctionCase, the error is only the start of the text.
    struct Case {
        QByteArray verb;
        QString function;
        QByteArray body;
        Headers headers;
        int status;
        const char* error;
    };
    // The two 401 rows carry an empty data object, which would be refused as well for its missing
    // fields. Their 401 therefore shows that the caller is checked before the data. The last two
    // rows use a valid token, so their 404 and 405 come from the name and the verb alone.
    const Case cases[] = {
        {"POST", "create_team", R"({"data": {"organisationId": )", bearer, 400,
         "invalid-argument: the body is not a JSON object"},
        {"POST", "create_team", R"(["data"])", bearer, 400, "invalid-argument"},
        {"POST", "create_team", R"({"organisationId": "org-a"})", bearer, 400,
         "invalid-argument: the body has no data"},
        {"POST",
         "create_team",
         R"({"data": {}})",
         {{"Authorization", "Basic abc"}},
         401,
         "unauthenticated"},
        {"POST",
         "create_team",
         R"({"data": {}})",
         {{"Authorization", "Bearer " + unsignedToken(coach)}},
         401,
         "unauthenticated: bad-algorithm"},
        {"POST", "delete_everything", R"({"data": {}})", bearer, 404, "not-found"},
        {"GET", "create_team", {}, bearer, 405, "method-not-allowed"},
    };
    for (const Case& c : cases) {
        // The function's name is appended straight to the base URL, which therefore has to end in
        // a slash.
        const HttpResult reply = http().send(c.verb, url + c.function, c.body, c.headers);
        EXPECT_EQ(reply.status, c.status) << c.body.toStdString();
        EXPECT_TRUE(reply.json()["error"].toString().startsWith(c.error))
            << reply.body.toStdString();
    }
}

// Probes the size limit from both sides with bodies that differ by one byte.
TEST_F(Functions, RefuseBodiesOver64MiB) {
    const QByteArray coach = signIn("coach").idToken;
    // Written in one piece: the network stack's own upload is slow in sanitized builds.
    const auto post = [&](qsizetype size) {
        // A whole HTTP request written by hand: request line, headers, the blank line, then size
        // bytes of spaces. Content-Length is made from the same size as the body, so the two agree
        // and the server's answer depends on the size alone.
        return CloudHttp::rawStatus(
            server().baseUrl().port(),
            "POST /functions/save_recording HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Authorization: Bearer " +
                coach + "\r\nContent-Type: application/json\r\nContent-Length: " +
                QByteArray::number(size) + "\r\n\r\n" + QByteArray(size, ' '));
    };
    // One byte over the limit is refused for its size. The body at exactly the limit gets past
    // that check and fails only when it is parsed, since spaces alone are no JSON object, so the
    // limit is inclusive. Two different statuses are what make the boundary visible.
    EXPECT_EQ(post(cloud::Server::kMaxBodyBytes + 1), 413);
    EXPECT_EQ(post(cloud::Server::kMaxBodyBytes), 400);  // not JSON, but not too large
}

// An athlete may save for itself, which is the counterpart of the SaveByAthleteForAnother refusal.
// One call carries a file for each of three folders, and the test then looks at the recording, the
// stored files and the storage endpoint in turn.
TEST_F(Functions, SaveRecordingStoresTheRecordingAndItsFiles) {
    const QByteArray athlete = signIn("athlete").idToken;
    // Each folder has its own form of name: a pogo file ends in "_pogo.csv", while jump and
    // isometric files end in a trial number. The same name in the wrong folder is refused, as
    // SavePogoNameInJumpFolder shows.
    const QString pogo =
        "organisations/org-a/athletes/a-1/pogo_jumps_raw_data/2024_05_17-09_30_00_pogo.csv";
    const QString iso =
        "organisations/org-a/athletes/a-1/isometric_trials_raw_data/2024_05_17-09_31_00_1.csv";
    // The contents are encoded here so that the checks below can compare with plain bytes. The
    // first file breaks off in the middle of a number and has no final line end, so a server that
    // tidied up the text would be caught.
    const HttpResult reply = callFunction(
        "save_recording",
        saveData("a-1", {file(kJumpFile, QByteArray("fp1,fp2\r\n1.0000,2.00").toBase64()),
                         file(pogo, QByteArray("fp1\r\n3.00").toBase64()),
                         file(iso, QByteArray("").toBase64())}),
        athlete);
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject result = reply.json()["result"].toObject();
    EXPECT_EQ(result["success"], true);
    const QString id = result["recordingId"].toString();
    // Stops the test here, because the lookups that follow need the id; the optional is likewise
    // checked with an ASSERT before it is dereferenced.
    ASSERT_FALSE(id.isEmpty());
    const auto recording = server().server().recordings().recording(id);
    ASSERT_TRUE(recording);
    // The uid is that of the token, as the request carries none.
    EXPECT_EQ(recording->uid, "u-athlete");
    // The recording is kept as JSON text, so it is parsed again before a member is compared.
    EXPECT_EQ(cloud::parseJsonObject(recording->recording).value()["athlete_id"], "a-1");
    EXPECT_EQ(server().server().recordings().object(kJumpFile)->content, "fp1,fp2\r\n1.0000,2.00");
    EXPECT_EQ(server().server().recordings().object(pogo)->content, "fp1\r\n3.00");
    EXPECT_EQ(server().server().recordings().object(iso)->content, "");
    // Read back through storage, by a member.
    const HttpResult stored =
        http().get(server().storageUrl() + QString(kJumpFile).replace("/", "%2F"),
                   {{"Authorization", "Bearer " + signIn("coach").idToken}});
    // The athlete wrote the file and the coach reads it, so access goes by membership and not by
    // who saved it. The slashes of the path are sent as %2F because the whole path is one segment
    // of the storage URL; the replacement works on a copy, as kJumpFile is const.
    EXPECT_EQ(stored.body, "fp1,fp2\r\n1.0000,2.00");
}

// A save without a key tried again is a recording of its own: the file the first one stored
// stays as it was. The retry may share it only with the same bytes.
TEST_F(Functions, ASaveNeverReplacesAFileAnotherRecordingHolds) {
    const QByteArray coach = signIn("coach").idToken;
    cloud::RecordingTable& stored = server().server().recordings();
    // The first save must succeed, or the conflict below would have nothing to clash with.
    ASSERT_EQ(callFunction("save_recording", saveData("a-1", {file(kJumpFile, "Zmlyc3Q=")}), coach)
                  .status,
              200);
    // The same path with other bytes and no saveKey. The server cannot tell this from an unrelated
    // recording, so it refuses instead of overwriting.
    const HttpResult other =
        callFunction("save_recording", saveData("a-1", {file(kJumpFile, "c2Vjb25k")}), coach);
    EXPECT_EQ(other.status, 409);
    // The whole message is compared here, path included, not only its start.
    EXPECT_EQ(other.json()["error"].toString(),
              "already-exists: storagePath " + kJumpFile + " is a file of another recording");
    // The refusal leaves both sides alone: the old bytes are still there and no recording without
    // its file was added.
    EXPECT_EQ(stored.object(kJumpFile)->content, "first");
    EXPECT_EQ(stored.recordingCount(), 1);

    // The details name every file of that second other recordings hold, so that the client
    // can name its files anew in one go.
    const QString sameSecond = QString(kJumpFile).replace("_0.csv", "_7.csv");
    // From "..._09_30_00_0.csv" the first replacement makes "..._00_7.csv", another trial of the
    // same second, and this one makes "..._01_0.csv", a trial one second later. The second is
    // stored as well, so that the answer below can be seen to leave it out.
    const QString otherSecond = QString(kJumpFile).replace("_00_0.csv", "_01_0.csv");
    ASSERT_EQ(callFunction(
                  "save_recording",
                  saveData("a-1", {file(sameSecond, "Zmlyc3Q="), file(otherSecond, "eA==")}), coach)
                  .status,
              200);
    // The two files sent here are held by two different recordings, kJumpFile by the first save
    // and sameSecond by the second, and one reply has to name both.
    const HttpResult clash = callFunction(
        "save_recording",
        saveData("a-1", {file(kJumpFile, "c2Vjb25k"), file(sameSecond, "c2Vjb25k")}), coach);
    EXPECT_EQ(clash.status, 409);
    // The whole details object is compared, so the list holds those two paths and nothing more:
    // the file of the next second is held too, but does not appear.
    EXPECT_EQ(clash.json()["details"].toObject(),
              (QJsonObject{{"takenPaths", QJsonArray{kJumpFile, sameSecond}}}));
    EXPECT_EQ(stored.recordingCount(), 2);

    // The bytes equal the stored ones, so sharing the file loses nothing and the save is accepted
    // as a third recording.
    const HttpResult same =
        callFunction("save_recording", saveData("a-1", {file(kJumpFile, "Zmlyc3Q=")}), coach);
    EXPECT_EQ(same.status, 200) << same.body.toStdString();
    // Both saves are recordings of their own, listed in the order they came.
    const QStringList ids = stored.recordingIds();
    // Checked with an ASSERT because last() on an empty list is not allowed. Three recordings are
    // the two accepted saves before and this one; the two refused saves added none.
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids.last(), same.json()["result"]["recordingId"].toString());
    // The file now counts as one of this recording's files too, although it was stored by the
    // first one.
    EXPECT_EQ(stored.filesOf(ids.last()), QStringList{kJumpFile});
    EXPECT_EQ(stored.object(kJumpFile)->content, "first");
}

// A record names only raw-data files the cloud holds for it: a save whose recording names one
// that the save neither carries nor holds for that recording, or one file for two trials, is
// refused and changes nothing; a repeat keeps every file its record names, carried again or not.
TEST_F(Functions, ARecordNamesOnlyFilesTheCloudHoldsForIt) {
    const QByteArray coach = signIn("coach").idToken;
    const QByteArray owner = signIn("owner").idToken;
    cloud::RecordingTable& stored = server().server().recordings();
    const QString second =
        "organisations/org-a/athletes/a-1/single_jumps_raw_data/2024_05_17-09_30_10_1.csv";
    const QString missing =
        "organisations/org-a/athletes/a-1/single_jumps_raw_data/2024_05_17-09_30_20_2.csv";
    // A save whose jumps name these files.
    const auto naming = [](const QJsonArray& files, const QString& key, int attempt,
                           const QStringList& named, const QString& comment) {
        // Starts from a keyed save and adds one jump per path in named. What the save carries
        // (files) and what its recording names (named) are separate arguments, because the cases
        // below are about the two not matching.
        QJsonObject data = keyedSave("a-1", files, key, attempt, comment);
        QJsonObject recording = data["recording"].toObject();
        QJsonArray jumps;
        for (const QString& path : named)
            jumps.append(QJsonObject{{"jump_type", "cmj"}, {"path_to_raw_csv", path}});
        // Each save made here also has a jump with a null path. It must not count as a file the
        // cloud lacks, nor as a duplicate; otherwise the accepted saves below would be refused as
        // well.
        jumps.append(QJsonObject{{"jump_type", "cmj"}, {"path_to_raw_csv", QJsonValue::Null}});
        recording["jump_analysis"] = jumps;
        data["recording"] = recording;
        return data;
    };
    const QJsonArray both{file(kJumpFile, "Zmlyc3Q="), file(second, "c2Vjb25k")};
    // %1 is filled with the path by arg(), so each case can compare the complete message.
    const QString notHeld =
        "invalid-argument: the recording names raw-data file %1, which the "
        "save neither carries nor holds for the recording";

    // The file is named but not carried, and no recording holds it yet. The call uses k-1 with
    // attempt 1, and so does the next one, which succeeds: a refused save leaves its key and
    // attempt number unused.
    const HttpResult unheld =
        callFunction("save_recording", naming({}, "k-1", 1, {kJumpFile}, "first"), coach);
    EXPECT_EQ(unheld.status, 400);
    EXPECT_EQ(unheld.json()["error"].toString(), notHeld.arg(kJumpFile));
    EXPECT_EQ(stored.recordingCount(), 0);

    const HttpResult first =
        callFunction("save_recording", naming(both, "k-1", 1, {kJumpFile, second}, "first"), coach);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QString id = first.json()["result"]["recordingId"].toString();
    // Reads the record from the server each time it is called, so it shows the state at that
    // moment. It follows id, which must be set before.
    const auto comment = [&] {
        return cloud::parseJsonObject(stored.recording(id)->recording)
            .value()["comment"]
            .toString();
    };

    // The press after a change made during the save carries no file: the record keeps both.
    const HttpResult tagged =
        callFunction("save_recording", naming({}, "k-1", 2, {kJumpFile, second}, "tagged"), coach);
    ASSERT_EQ(tagged.status, 200) << tagged.body.toStdString();
    EXPECT_EQ(comment(), "tagged");
    // The save carried no files, yet the record still has both, because its recording names them
    // and they were already held for it. Naming a file is what keeps it.
    EXPECT_EQ(stored.filesOf(id), (QStringList{kJumpFile, second}));
    EXPECT_EQ(stored.object(second)->content, "second");

    // One refused save, with the user who makes it and the complete error text.
    struct Refused {
        const char* name;
        QJsonObject data;
        QByteArray caller;
        int status;
        QString error;
    };
    // In the second case kJumpFile is held for the record, so only its double use can be the
    // reason. In the third the owner uses the coach's key, which is a new key for the owner: the
    // save starts a recording of its own that holds nothing, and the coach's file does not count
    // for it.
    for (const Refused& c :
         {Refused{"a file never stored", naming({}, "k-1", 3, {kJumpFile, missing}, "x"), coach,
                  400, notHeld.arg(missing)},
          Refused{"one file for two trials", naming({}, "k-1", 4, {kJumpFile, kJumpFile}, "x"),
                  coach, 400,
                  "invalid-argument: the recording names raw-data file " + kJumpFile +
                      " for two trials"},
          Refused{"another user's record's file", naming({}, "k-1", 1, {second}, "x"), owner, 400,
                  notHeld.arg(second)}}) {
        SCOPED_TRACE(c.name);
        const HttpResult refused = callFunction("save_recording", c.data, c.caller);
        EXPECT_EQ(refused.status, c.status);
        EXPECT_EQ(refused.json()["error"].toString(), c.error);
        // Checked after each case, so that a refusal which changed the record is reported under
        // the case that did it: the comment, the list of files and the number of recordings are
        // all as attempt 2 left them.
        EXPECT_EQ(comment(), "tagged");
        EXPECT_EQ(stored.filesOf(id), (QStringList{kJumpFile, second}));
        EXPECT_EQ(stored.recordingCount(), 1);
    }

    // A jump discarded since: its file goes, the other stays without being sent again.
    ASSERT_EQ(
        callFunction("save_recording", naming({}, "k-1", 5, {kJumpFile}, "one"), coach).status,
        200);
    // Attempt 5 names only kJumpFile and carries nothing. The second file leaves the list and its
    // object is deleted too, while the first stays with its old bytes. Attempts 3 and 4 were
    // refused, so the numbers a record takes need not follow without a gap.
    EXPECT_EQ(stored.filesOf(id), QStringList{kJumpFile});
    EXPECT_FALSE(stored.object(second).has_value());
    EXPECT_EQ(stored.object(kJumpFile)->content, "first");
}

// A repeat of a user's save key is the coach's retry after a lost reply: the one recording
// becomes what the repeat carries, with its files; a file the repeat neither sends nor names goes.
TEST_F(Functions, ARepeatedSaveKeyReplacesTheRecordingAndItsFiles) {
    const QByteArray coach = signIn("coach").idToken;
    const QString second =
        "organisations/org-a/athletes/a-1/single_jumps_raw_data/2024_05_17-09_30_10_1.csv";
    const QString third =
        "organisations/org-a/athletes/a-1/single_jumps_raw_data/2024_05_17-09_30_20_2.csv";
    // Attempt 1 stores three files. The id in its answer is what each later attempt under k-1 must
    // answer with.
    const HttpResult first = callFunction(
        "save_recording",
        keyedSave("a-1",
                  {file(kJumpFile, "Zmlyc3Q="), file(second, "c2Vjb25k"), file(third, "dGhpcmQ=")},
                  "k-1", 1, "first"),
        coach);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QString id = first.json()["result"]["recordingId"].toString();

    // The second jump discarded: the third is now the file numbered 1.
    const QString thirdRenumbered =
        "organisations/org-a/athletes/a-1/single_jumps_raw_data/2024_05_17-09_30_20_1.csv";
    // Attempt 2 sends the bytes of the third jump under a new name, with number 1 instead of 2. It
    // therefore has to add one file, keep one and remove two, all in the same record.
    const HttpResult repeat = callFunction(
        "save_recording",
        keyedSave("a-1", {file(kJumpFile, "Zmlyc3Q="), file(thirdRenumbered, "dGhpcmQ=")}, "k-1", 2,
                  "second"),
        coach);
    ASSERT_EQ(repeat.status, 200) << repeat.body.toStdString();
    // Compares the whole result: a repeat is answered like a first save, with the id of the
    // existing record, so a client whose first reply was lost needs no special case.
    EXPECT_EQ(repeat.json()["result"].toObject(),
              (QJsonObject{{"success", true}, {"recordingId", id}}));
    cloud::RecordingTable& stored = server().server().recordings();
    EXPECT_EQ(stored.recordingIds(), QStringList{id});
    const auto recording = stored.recording(id);
    ASSERT_TRUE(recording);
    EXPECT_EQ(cloud::parseJsonObject(recording->recording).value()["comment"], "second");
    EXPECT_EQ(stored.object(kJumpFile)->content, "first");
    EXPECT_EQ(stored.object(thirdRenumbered)->content, "third");
    // Both old names are gone from storage and not just from the record's list: second was
    // discarded, and third lives on only under its new name.
    EXPECT_FALSE(stored.object(second).has_value());
    EXPECT_FALSE(stored.object(third).has_value());
    EXPECT_EQ(stored.filesOf(id), (QStringList{kJumpFile, thirdRenumbered}));

    // The first attempt reaching the server only now, after the repeat: the repeat stays.
    const HttpResult late = callFunction(
        "save_recording",
        keyedSave("a-1",
                  {file(kJumpFile, "Zmlyc3Q="), file(second, "c2Vjb25k"), file(third, "dGhpcmQ=")},
                  "k-1", 1, "first"),
        coach);
    // An overtaken attempt is answered with success and the record's id, although nothing it
    // carries is taken: 1 is lower than the 2 already stored. An error here would tell the client
    // that a saved recording was not saved.
    EXPECT_EQ(late.status, 200);
    EXPECT_EQ(late.json()["result"]["recordingId"], id);
    EXPECT_EQ(cloud::parseJsonObject(stored.recording(id)->recording).value()["comment"], "second");
    // The late request carries this file again, so this would fail if the server stored the files
    // before comparing the attempt numbers.
    EXPECT_FALSE(stored.object(second).has_value());
    EXPECT_EQ(stored.filesOf(id), (QStringList{kJumpFile, thirdRenumbered}));

    // The result analysed again: the repeat sends the record's own file anew, with new bytes.
    const HttpResult reanalysed = callFunction(
        "save_recording",
        keyedSave("a-1", {file(kJumpFile, "YWdhaW4="), file(thirdRenumbered, "dGhpcmQ=")}, "k-1", 3,
                  "third"),
        coach);
    // New bytes for an existing path are allowed here, whereas a save without the key gets 409 for
    // the same thing: the path is held by this record alone, and the key shows that the save is
    // for that record.
    ASSERT_EQ(reanalysed.status, 200) << reanalysed.body.toStdString();
    EXPECT_EQ(stored.object(kJumpFile)->content, "again");
    EXPECT_EQ(stored.filesOf(id), (QStringList{kJumpFile, thirdRenumbered}));
}

// A key is looked up within its user: another user's save with the same key is a save of its
// own, answered as any new save is, and a repeat to another athlete names the athlete of the
// user's own record.
TEST_F(Functions, SaveKeysBelongToTheirUser) {
    const QByteArray coach = signIn("coach").idToken;
    const QByteArray owner = signIn("owner").idToken;
    cloud::RecordingTable& stored = server().server().recordings();
    // The saves in this test carry no files, so paths cannot clash and the key is the only thing
    // they could have in common.
    const HttpResult coachSave =
        callFunction("save_recording", keyedSave("a-1", {}, "k-1", 1, "coach's"), coach);
    ASSERT_EQ(coachSave.status, 200);
    const QString coachId = coachSave.json()["result"]["recordingId"].toString();

    // The owner's save with a key of its own, and one with the coach's key to another athlete:
    // answered alike, each a recording of the owner's.
    const HttpResult ownKey =
        callFunction("save_recording", keyedSave("a-2", {}, "k-2", 1, "owner's"), owner);
    const HttpResult coachsKey =
        callFunction("save_recording", keyedSave("a-2", {}, "k-1", 1, "owner's"), owner);
    ASSERT_EQ(ownKey.status, 200) << ownKey.body.toStdString();
    ASSERT_EQ(coachsKey.status, 200) << coachsKey.body.toStdString();
    const QJsonObject result = coachsKey.json()["result"].toObject();
    // The reply to the key the coach already used has the same members as the reply to an unused
    // one, so the owner cannot tell from it that someone else has that key.
    EXPECT_EQ(result.keys(), ownKey.json()["result"].toObject().keys());
    const QString ownerId = result["recordingId"].toString();
    EXPECT_NE(ownerId, coachId);
    EXPECT_EQ(stored.recording(ownerId)->uid, "u-owner");
    // One recording of the coach's and two of the owner's, since the owner used two keys.
    EXPECT_EQ(stored.recordingCount(), 3);
    // Their repeats reach their own records only.
    ASSERT_EQ(callFunction("save_recording", keyedSave("a-2", {}, "k-1", 2, "owner's again"), owner)
                  .status,
              200);
    ASSERT_EQ(callFunction("save_recording", keyedSave("a-1", {}, "k-1", 2, "coach's again"), coach)
                  .status,
              200);
    // Both users have now sent attempt 2 under the text "k-1". Each record shows its own user's
    // comment, so neither the lookup nor the attempt number is shared between them.
    EXPECT_EQ(cloud::parseJsonObject(stored.recording(ownerId)->recording).value()["comment"],
              "owner's again");
    EXPECT_EQ(cloud::parseJsonObject(stored.recording(coachId)->recording).value()["comment"],
              "coach's again");
    EXPECT_EQ(stored.recordingCount(), 3);

    // The coach's repeat to another athlete stays refused, and names the athlete it is saved to.
    const HttpResult elsewhere =
        callFunction("save_recording", keyedSave("a-2", {}, "k-1", 3, "moved"), coach);
    EXPECT_EQ(elsewhere.status, 409);
    EXPECT_EQ(elsewhere.json()["error"].toString(),
              "already-exists: the recording is already saved to athlete Ada Athlete of "
              "organisation org-a");
    // The details give the ids and the name as separate members, so a client need not take the
    // message apart to find the existing recording.
    EXPECT_EQ(elsewhere.json()["details"].toObject(), (QJsonObject{{"organisationId", "org-a"},
                                                                   {"athleteId", "a-1"},
                                                                   {"athleteName", "Ada Athlete"},
                                                                   {"recordingId", coachId}}));
    EXPECT_EQ(stored.recordingCount(), 3);
}

// The three creates build on each other: the athlete is put into the team made just before, which
// has to exist by then because an unknown team_id is refused. The reads go through the database
// URL and not the functions, so they show what was really stored.
TEST_F(Functions, CreateCallsAddRecordsThatTheListsThenRead) {
    const QByteArray coach = signIn("coach").idToken;
    const HttpResult team =
        callFunction("create_team", {{"organisationId", "org-a"}, {"team", kValidTeam}}, coach);
    ASSERT_EQ(team.status, 200) << team.body.toStdString();
    const QString teamId = team.json()["result"]["id"].toString();
    EXPECT_EQ(team.json()["result"]["success"], true);

    // The name has a space at each end, and the read below expects it without them. The token
    // inside data is an extra member next to the athlete; it must not end up in the stored record.
    const HttpResult athlete =
        callFunction("create_athlete",
                     {{"organisationId", "org-a"},
                      {"firebaseToken", QString::fromLatin1(coach)},
                      {"athlete", QJsonObject{{"name", " Dana Thrower "},
                                              {"team_id", teamId},
                                              {"player_info", QJsonObject{{"gender", "female"}}}}}},
                     coach);
    ASSERT_EQ(athlete.status, 200) << athlete.body.toStdString();
    const QString athleteId = athlete.json()["result"]["id"].toString();

    const HttpResult exercise =
        callFunction("create_exercise",
                     {{"organisationId", "org-a"},
                      {"deviceType", "CABLE_DEVICE"},
                      {"exercise", QJsonObject{{"name", "Row"}, {"limb_length_id", "arm"}}}},
                     coach);
    ASSERT_EQ(exercise.status, 200) << exercise.body.toStdString();
    const QString exerciseId = exercise.json()["result"]["id"].toString();

    // Compared as a whole object: the server adds no members of its own to the record, and the id
    // is only the key it is stored under.
    EXPECT_EQ(http().get(dbUrl("organisations/org-a/teams/" + teamId + ".json", coach)).json(),
              kValidTeam);
    EXPECT_EQ(http()
                  .get(dbUrl("organisations/org-a/athlete_metadata/" + athleteId + ".json", coach))
                  .json(),
              (QJsonObject{{"name", "Dana Thrower"},
                           {"team_id", teamId},
                           {"player_info", QJsonObject{{"gender", "female"}}}}));
    // The device type of the call becomes a level of the path and is not repeated inside the
    // exercise.
    EXPECT_EQ(
        http()
            .get(dbUrl("organisations/org-a/exercises/CABLE_DEVICE/" + exerciseId + ".json", coach))
            .json(),
        (QJsonObject{{"name", "Row"}, {"limb_length_id", "arm"}}));
}

// A create that carries a key makes one record per key of its user: a repeat (the transport's
// own resend, the coach's next press after a lost reply) is answered with the first record,
// whatever it carries; the key given to another function or organisation is refused.
TEST_F(Functions, CreateCallsWithAKeyMakeOneRecordPerKeyOfTheirUser) {
    // One create function with data that it accepts; the loop puts the key and the name in for
    // each call.
    struct Case {
        const char* function;
        QJsonObject data;
        QStringList folder;  // where the records are stored
    };
    // Two users are needed because keys are looked up per user: the owner later sends the very
    // text the coach has used.
    const Session coach = signIn("coach");
    const Session owner = signIn("owner");
    for (const Case& c : {Case{"create_athlete",
                               {{"organisationId", "org-a"},
                                {"athlete", QJsonObject{{"name", "Kay"}, {"team_id", "t-1"}}}},
                               {"organisations", "org-a", "athlete_metadata"}},
                          Case{"create_team",
                               {{"organisationId", "org-a"}, {"team", kValidTeam}},
                               {"organisations", "org-a", "teams"}},
                          Case{"create_exercise",
                               {{"organisationId", "org-a"},
                                {"deviceType", "PLATE_DEVICE"},
                                {"exercise", QJsonObject{{"name", "Kay lift"}}}},
                               {"organisations", "org-a", "exercises", "PLATE_DEVICE"}}}) {
        SCOPED_TRACE(c.function);
        // Reads the folder from the server's tree at each call, so the counts below reflect the
        // calls made in between. The size before the first call is kept because the fixture may
        // already have records there.
        const auto records = [&] { return server().server().tree().read(c.folder).toObject(); };
        const qsizetype before = records().size();
        const auto call = [&](const QByteArray& token, const QString& key, const QString& name) {
            // Works on a copy, so that a key or name set for one call does not stay in the case
            // for the next.
            QJsonObject data = c.data;
            // Each function's keys its own: a key given to two functions is refused (below).
            if (!key.isEmpty())
                data["createKey"] = c.function + key;
            // The member that holds the new record is named differently in each function's data;
            // the name has to be changed inside that member, which is then written back because
            // toObject() returns a copy.
            const QString record = data.contains("athlete") ? "athlete"
                                   : data.contains("team")  ? "team"
                                                            : "exercise";
            QJsonObject fields = data[record].toObject();
            fields["name"] = name;
            data[record] = fields;
            return callFunction(c.function, data, token);
        };
        const HttpResult first = call(coach.idToken, "key-1", "Kay");
        ASSERT_EQ(first.status, 200) << first.body.toStdString();
        const QString id = first.json()["result"]["id"].toString();
        // A repeat, even one carrying other fields, is the first record.
        for (const char* name : {"Kay", "Kay changed"}) {
            // The second round sends "Kay changed" with the same key. It is answered with success
            // and the first id, and the new name is dropped: a create key marks a record as made,
            // unlike a save key, whose repeats replace the record.
            const HttpResult repeat = call(coach.idToken, "key-1", name);
            EXPECT_EQ(repeat.status, 200) << repeat.body.toStdString();
            EXPECT_EQ(repeat.json()["result"], (QJsonObject{{"success", true}, {"id", id}}));
        }
        // Three calls with one key made one record, and it still has the name from the first of
        // them.
        EXPECT_EQ(records().size(), before + 1);
        EXPECT_EQ(records().value(id)["name"], "Kay");
        // Another user's key of the same text, another key, or none: new records.
        for (const auto& [token, key] :
             {std::pair(owner.idToken, QString("key-1")),
              std::pair(coach.idToken, QString("key-2")), std::pair(coach.idToken, QString())}) {
            // The name is the same in all these calls, so equal names are no reason to refuse a
            // record or to answer with an existing one; only the user and the key decide.
            const HttpResult other = call(token, key, "Kay");
            EXPECT_EQ(other.status, 200) << other.body.toStdString();
            EXPECT_NE(other.json()["result"]["id"], id);
        }
        // One record from key-1 and three from this loop: the owner's key-1, the coach's key-2 and
        // the call without a key.
        EXPECT_EQ(records().size(), before + 4);
    }
    // A team's key given to an exercise is refused, and nothing is stored.
    const HttpResult team =
        callFunction("create_team",
                     {{"organisationId", "org-a"}, {"createKey", "team-key"}, {"team", kValidTeam}},
                     coach.idToken);
    ASSERT_EQ(team.status, 200);
    const QStringList plate{"organisations", "org-a", "exercises", "PLATE_DEVICE"};
    // The loop above has already stored exercises in this folder, so the comparison is with its
    // content at this point and not with an empty folder.
    const QJsonValue exercisesBefore = server().server().tree().read(plate);
    // Apart from its key this call is valid. Answering with the team's id would give the client an
    // id that is no exercise, so the server refuses and names the function and organisation the
    // key was first used for.
    const HttpResult reused = callFunction("create_exercise",
                                           {{"organisationId", "org-a"},
                                            {"deviceType", "PLATE_DEVICE"},
                                            {"createKey", "team-key"},
                                            {"exercise", QJsonObject{{"name", "Lift"}}}},
                                           coach.idToken);
    EXPECT_EQ(reused.status, 409);
    EXPECT_EQ(reused.json()["error"].toString(),
              "already-exists: createKey team-key was given to create_team for organisation org-a");
    EXPECT_EQ(server().server().tree().read(plate), exercisesBefore);
    // A create key has to be usable as a path key like the ids, and a dot is not allowed in one.
    const HttpResult badKey = callFunction(
        "create_team", {{"organisationId", "org-a"}, {"createKey", "a.b"}, {"team", kValidTeam}},
        coach.idToken);
    EXPECT_EQ(badKey.status, 400);
    EXPECT_TRUE(badKey.json()["error"].toString().startsWith("invalid-argument: createKey"))
        << badKey.body.toStdString();
}

// Member names become path keys when stored: a name that is not a key would split, vanish or
// clash, so the whole call is refused and nothing stored.
TEST_F(Functions, CreateAthleteTakesOnlyKeysAsMemberNames) {
    const QByteArray coach = signIn("coach").idToken;
    // Only player_info varies between calls, since its member names are the ones the caller is
    // free to choose.
    const auto create = [&](const QJsonObject& info) {
        return callFunction(
            "create_athlete",
            {{"organisationId", "org-a"},
             {"athlete", QJsonObject{{"name", "Keys"}, {"team_id", "t-1"}, {"player_info", info}}}},
            coach);
    };
    const QJsonValue athletesBefore =
        http().get(dbUrl("organisations/org-a/athlete_metadata.json", coach)).json();
    // Besides the characters that may not stand in a key, the list has a missing name, a control
    // character and a name of 129 characters, which is over the length limit.
    for (const QString& name :
         {QString("a/b"), QString(), QString("a.b"), QString("$x"), QString("#"), QString("["),
          QString("]"), QString("a\nb"), QString("x").repeated(129)}) {
        // The valid member "a" stands next to the bad one, so a server that merely left out the
        // bad name would answer 200 and fail here.
        const HttpResult reply = create({{"a", 2}, {name, 1}});
        EXPECT_EQ(reply.status, 400) << name.toStdString() << ": " << reply.body.toStdString();
        // At any depth.
        EXPECT_EQ(create({{"deeper", QJsonObject{{name, 1}}}}).status, 400) << name.toStdString();
    }
    // Compared after all the refused calls, so a partly stored athlete from any of them would show
    // up.
    EXPECT_EQ(http().get(dbUrl("organisations/org-a/athlete_metadata.json", coach)).json(),
              athletesBefore);

    // The accepted counterpart: a nested object, a value outside ASCII and a list. The rules are
    // for member names, so the accented letter in a value is no obstacle.
    const QJsonObject info{{"a", 2}, {"b", QJsonObject{{"c", "é"}}}, {"list", QJsonArray{1, "x"}}};
    const HttpResult stored = create(info);
    ASSERT_EQ(stored.status, 200) << stored.body.toStdString();
    const QString id = stored.json()["result"]["id"].toString();
    // Compares the body's bytes with the server's own JSON text of the same object, which also
    // covers how the accented letter and the numbers are written, not just their values.
    EXPECT_EQ(
        http()
            .get(dbUrl("organisations/org-a/athlete_metadata/" + id + "/player_info.json", coach))
            .body,
        cloud::jsonText(info));
}

// Lone surrogates come only as JSON escapes on the wire; stored, two such names became one
// U+FFFD member, and a high one swallowed the level separator after it.
TEST_F(Functions, CreateAthleteRefusesUnpairedSurrogatesInNamesAndIds) {
    const QByteArray coach = signIn("coach").idToken;
    // The calls are posted as raw text because the escapes have to reach the server exactly as
    // written; building the body from QJsonObject would leave their form to the serializer.
    const QString url = server().functionsUrl() + "create_athlete";
    const Headers bearer{{"Authorization", "Bearer " + coach}};
    const QString athletes = dbUrl("organisations/org-a/athlete_metadata.json", coach);
    const QJsonValue athletesBefore = http().get(athletes).json();
    // Both arguments are pasted in as raw JSON, so teamId must bring its own quotes. The three
    // closing braces end the athlete, the data and the body; info closes itself.
    const auto body = [](const QByteArray& teamId, const QByteArray& info) {
        return R"({"data":{"organisationId":"org-a","athlete":{"name":"Keys","team_id":)" + teamId +
               R"(,"player_info":)" + info + "}}}";
    };
    // Four places for half a pair: two different high ones side by side, which must not merge into
    // one name, a high one with a nested level after it, a low one a level deeper, and one at the
    // end of the team id, which is a value and not a name.
    for (const QByteArray& call :
         {body(R"("t-1")", R"({"\ud800":1,"\ud801":2})"), body(R"("t-1")", R"({"\udbff":{"z":1}})"),
          body(R"("t-1")", R"({"ok":{"\udc00":1}})"), body(R"("t-1\ud800")", "{}")}) {
        const HttpResult reply = http().send("POST", url, call, bearer);
        EXPECT_EQ(reply.status, 400) << call.toStdString() << ": " << reply.body.toStdString();
        EXPECT_TRUE(reply.json()["error"].toString().startsWith("invalid-argument"))
            << reply.body.toStdString();
    }
    EXPECT_EQ(http().get(athletes).json(), athletesBefore);

    // A pair is one character and kept as it came.
    const HttpResult paired =
        http().send("POST", url, body(R"("t-1")", R"({"\ud83c\udfcb":1})"), bearer);
    ASSERT_EQ(paired.status, 200) << paired.body.toStdString();
    const QString id = paired.json()["result"]["id"].toString();
    EXPECT_EQ(
        http()
            .get(dbUrl("organisations/org-a/athlete_metadata/" + id + "/player_info.json", coach))
            .json(),
        (QJsonObject{{QString::fromUtf8("🏋"), 1}}));
}

// The raw-data name ends where the name ends: no newline, carriage return or extra slash.
TEST_F(Functions, SaveRecordingTakesRawDataNamesExactly) {
    // Each accepted form of name is saved once as it is and then tried with small changes, so a
    // failure shows that the change was the reason and not the form.
    const QByteArray coach = signIn("coach").idToken;
    const QString folder = "organisations/org-a/athletes/a-1/";
    // One name per form: a single-digit number, a number of two digits, a pogo file without a
    // number and one with a number.
    for (const QString& name : {QString("single_jumps_raw_data/2024_05_17-09_30_00_0.csv"),
                                QString("isometric_trials_raw_data/2024_05_17-09_30_00_12.csv"),
                                QString("pogo_jumps_raw_data/2024_05_17-09_30_00_pogo.csv"),
                                QString("pogo_jumps_raw_data/2024_05_17-09_30_00_2_pogo.csv")}) {
        EXPECT_EQ(
            callFunction("save_recording", saveData("a-1", {file(folder + name, "eA==")}), coach)
                .status,
            200)
            << name.toStdString();
        // In many regular expression dialects "$" also matches before a final newline, and "\\d"
        // may match digits of other scripts. The first three names would slip through the one, and
        // the last, with its year in Arabic-Indic digits, through the other. The leading slash
        // makes an empty level after the folder.
        for (const QString& bad : {name + "\n", name + "\r", name + "\r\n", "/" + name,
                                   QString(name).replace("2024", "٢٠٢٤")}) {
            const HttpResult reply = callFunction(
                "save_recording", saveData("a-1", {file(folder + bad, "eA==")}), coach);
            EXPECT_EQ(reply.status, 400) << bad.toStdString() << ": " << reply.body.toStdString();
            // Looks up the exact bad path, so a file stored under the name as it was sent would be
            // found.
            EXPECT_FALSE(server().server().recordings().object(folder + bad)) << bad.toStdString();
        }
    }
}

TEST_F(Functions, SerialNumbersComeNewestFirstAndAreRecordedOnce) {
    const QByteArray admin = signIn("admin").idToken;
    // Returns just the numbers, in the order of the reply. A failed call gives an empty list,
    // which the comparisons then report.
    const auto serials = [&](int limit) {
        QStringList numbers;
        const HttpResult reply = callFunction("get_serial_numbers",
                                              {{"device_type", "stadex"}, {"limit", limit}}, admin);
        for (const QJsonValue& row : reply.json()["result"]["serial_numbers"].toArray()) {
            numbers.append(row["serial_number"].toString());
        }
        return numbers;
    };
    // With a limit of 2 the list has the two newest and leaves out the rest, so the limit is
    // applied after sorting, not before.
    EXPECT_EQ(serials(2), (QStringList{"PL-R070524-0003", "PL-R070524-0002"}));

    // Moves the server's clock on, so the new row gets a later time than the existing ones and
    // must come first in the list. The admin's token from before is still accepted half an hour
    // later.
    clock().advance(30min);
    // QJsonObject sorts its members by name, so this text does not keep the order in which they
    // are written here. It serves for the second attempt below, where the order plays no part.
    const QByteArray recorded =
        cloud::jsonText(QJsonObject{{"data", QJsonObject{{"serial_number", "PL-R070524-0004"},
                                                         {"device_type", "stadex"},
                                                         {"user_email", "someone@else.example"},
                                                         {"pc_name", "BENCH-2"},
                                                         {"color_variant", "Grey"}}}});
    // Sent as written, in the client's member order.
    const QByteArray ordered =
        R"({"data":{"serial_number":"PL-R070524-0004","device_type":"stadex",)"
        R"("user_email":"someone@else.example","pc_name":"BENCH-2","color_variant":"Grey"}})";
    const Headers bearer{{"Authorization", "Bearer " + admin}};
    const HttpResult first =
        http().post(server().functionsUrl() + "record_serial_number", ordered, bearer);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    EXPECT_EQ(first.json()["result"], QJsonObject({{"success", true}}));
    // 1000 is the largest limit accepted; the table above has 1001 refused.
    EXPECT_EQ(serials(1000).first(), "PL-R070524-0004");
    // The row as received, with the e-mail of the token and the server's time.
    const QByteArray row = http()
                               .post(server().functionsUrl() + "get_serial_numbers",
                                     R"({"data":{"device_type":"stadex","limit":1}})", bearer)
                               .body;
    // The members come back in the order sent, with the time added at the end. The e-mail in the
    // request is replaced, in its place, by that of the signed-in admin, so a caller cannot record
    // a serial number in another's name. The text ends in ":00.000Z", which needs the test clock
    // to stand at a whole minute; an advance by seconds above would break it.
    EXPECT_EQ(
        row,
        R"({"result":{"serial_numbers":[{"serial_number":"PL-R070524-0004","device_type":"stadex",)"
        R"("user_email":"admin@alpha.example","pc_name":"BENCH-2","color_variant":"Grey",)"
        R"("timestamp":"2024-05-17T)" +
            clock().now().toUTC().toString("HH:mm").toLatin1() + R"(:00.000Z"}]}})");

    // Recording a number twice is answered with status 200 and success false, not with an error
    // status as for a conflicting save, so a client has to look at success as well.
    const HttpResult again =
        http().post(server().functionsUrl() + "record_serial_number", recorded, bearer);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.json()["result"]["success"], false);
    EXPECT_TRUE(again.json()["result"]["error"].toString().contains("already recorded"));
}

TEST_F(Functions, ADeviceIsCalibratedWhenEveryChannelsLatestRecordHasAWeight) {
    const QByteArray admin = signIn("admin").idToken;
    // Checks on every call that the status is 200 and that there is a message, whichever way the
    // answer goes: an uncalibrated or unrecorded device is a normal answer and not an error.
    const auto calibrated = [&](const char* serial, const char* type) {
        const HttpResult reply = callFunction(
            "get_device_calibration", {{"serial_number", serial}, {"device_type", type}}, admin);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        EXPECT_TRUE(reply.json()["result"]["message"].isString());
        return reply.json()["result"]["calibrated"].toBool();
    };
    // Each line is one way the answer comes about. The same serial number gives true for "stadex"
    // and false for "harnex" below, so records are looked up by number and device type together.
    EXPECT_TRUE(calibrated("PL-R070524-0001", "stadex"));
    EXPECT_FALSE(calibrated("PL-R070524-0002", "stadex"));  // the latest record is a reset
    EXPECT_FALSE(calibrated("GR-R040524-0001", "adlox"));   // one of two channels
    EXPECT_FALSE(calibrated("PL-R070524-0001", "harnex"));  // another kind, no records
    // Asked before the record is added, so that the true further down can be put down to that one
    // record.
    EXPECT_FALSE(calibrated("CABLE-R6B1-0524-0001", "tenvo"));

    // One channel makes a cable device calibrated; a record keeps its key order and reals.
    const QByteArray record =
        R"({"data":{"serial_number":"CABLE-R6B1-0524-0001","device_type":"tenvo","channel":0,)"
        R"("gain":32768.0,"tare_offset":-12.5,"reference_weight":5000.0,)"
        R"("timestamp":"2024-05-17T07:30:00.000Z","user_email":"unknown","pc_name":"Unknown-PC",)"
        R"("method":"reference_plate"}})";
    // Posted as written text because the stored row is compared byte for byte: a QJsonObject would
    // sort the members and write 32768.0 as 32768.
    const HttpResult reply = http().post(server().functionsUrl() + "record_channel_calibration",
                                         record, {{"Authorization", "Bearer " + admin}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_TRUE(calibrated("CABLE-R6B1-0524-0001", "tenvo"));
    // The new record is the last row and equals the request, with ".0" and the member order kept,
    // except for the e-mail: "unknown" gives way to the address of the token. The timestamp stays
    // the one the caller sent, unlike that of a serial number, which the server sets.
    EXPECT_EQ(server().server().registry().calibrationRows().last(),
              R"({"serial_number":"CABLE-R6B1-0524-0001","device_type":"tenvo","channel":0,)"
              R"("gain":32768.0,"tare_offset":-12.5,"reference_weight":5000.0,)"
              R"("timestamp":"2024-05-17T07:30:00.000Z","user_email":"admin@alpha.example",)"
              R"("pc_name":"Unknown-PC","method":"reference_plate"})");
}

}  // namespace
}  // namespace vg::test
