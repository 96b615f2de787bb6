/*
 * Downloads raw CSV files through RawCsvStorage from the rig's vg-cloud server and checks what
 * arrives or how the fetch fails. A test signs in first, because the fetch needs an identity token
 * along with the path and the organisation. The path is checked against that organisation before a
 * request goes out; after that the server decides by the token. Refusals on either side surface as
 * errors with the same opening words.
 */
#include "account/raw_csv_storage.h"

#include <gtest/gtest.h>

#include "account/organisation_provider.h"
#include "account/windows_auth_provider.h"
#include "core/raw_data.h"
#include "support/account_rig.h"
#include "support/manual_clock.h"
#include "support/task_outcome.h"
#include "support/task_result.h"
#include "vg-cloud/recording_table.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// A raw CSV seeded in vg-cloud under the first organisation.
const QString kSeededCsv =
    "organisations/org-a/athletes/a-1/single_jumps_raw_data/2024_05_01-10_00_00_0.csv";

class RawCsvStorageTest : public testing::Test {
  protected:
    // Signing in has to come first, as the token belongs to the session it opens.
    QString tokenOf(const QString& email, const QString& password) {
        rig_.signIn(email, password);
        test::TaskResult<QString> token(rig_.auth().getIdToken());
        EXPECT_TRUE(test::AccountRig::waitUntil([&] { return token.isDone(); }));
        return token.value();
    }

    // A failure is kept in the outcome instead of being thrown, so callers can inspect it. storage
    // is declared before tasks and therefore outlives it, and the outcome is copied out before
    // both go.
    test::TaskOutcome<std::string> fetch(const QString& path, const QString& organisation,
                                         const QString& token) {
        RawCsvStorage storage(rig_.urls(), HttpClient(clock_));
        test::StartedTasks tasks;
        auto outcome = tasks.start(storage.fetch(path, organisation, token));
        EXPECT_TRUE(test::AccountRig::waitUntil([&] { return outcome->finished; }));
        return *outcome;
    }

    // Must stay above rig_: members are initialised in this order and rig_ takes the clock.
    test::ManualClock clock_;
    test::AccountRig rig_{clock_};
};

TEST_F(RawCsvStorageTest, AMemberReadsTheCsvOfItsOrganisation) {
    const QString token = tokenOf("coach@alpha.example", "coach-pass");
    const auto outcome = fetch(kSeededCsv, "org-a", token);
    ASSERT_FALSE(outcome.failed()) << outcome.errorText();
    const RawData raw = RawData::fromCsv(*outcome.value, 1000);
    ASSERT_EQ(raw.fp1().size(), 2u);
    // Index 1 is the second sample, where the two columns add up to 699.75.
    EXPECT_DOUBLE_EQ(raw.totalForce()[1], 351.5 + 348.25);
    // The token travels in the header only.
    EXPECT_FALSE(rig_.cloud.requestLog().last().toObject()["path"].toString().contains(token));
}

// A long recording's file on a slow link arrives over a minute and a half: it is read whole.
TEST_F(RawCsvStorageTest, AFileThatArrivesSlowlyIsReadWhole) {
    QByteArray csv = "fp1,fp2\r\n";
    // Each row is 17 bytes and the header 9, so the loop stops after 5294 rows at 90007 bytes.
    while (csv.size() < 90'000)
        csv += "350.0000,349.00\r\n";
    // Replaces the seeded file under the same path, so the usual path and token still apply.
    rig_.cloud.server().recordings().putObject(kSeededCsv, {"org-a", csv, "text/csv"}, 0);
    const QString token = tokenOf("coach@alpha.example", "coach-pass");
    rig_.cloud.addFault(
        QJsonObject{{"path", "^/storage/"}, {"action", "slow"}, {"bytes_per_second", 1000}});
    // The fetch helper waits for the end, but this test has to move the clock while the download
    // is running.
    RawCsvStorage storage(rig_.urls(), HttpClient(clock_));
    test::StartedTasks tasks;
    auto outcome = tasks.start(storage.fetch(kSeededCsv, "org-a", token));
    // Rounds up to whole seconds: 90007 bytes at 1000 a second give 91. After 90 seconds 7 bytes
    // are still due, so the fetch must not have finished; the last second brings them.
    const auto lasts = std::chrono::seconds((csv.size() + 999) / 1000);
    rig_.passTimeSlowly(lasts - 1s);
    EXPECT_FALSE(outcome->finished);
    rig_.passTimeSlowly(1s);
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return outcome->finished; }));
    ASSERT_FALSE(outcome->failed()) << outcome->errorText();
    EXPECT_EQ(*outcome->value, csv.toStdString());
}

TEST_F(RawCsvStorageTest, AMemberOfAnotherOrganisationIsRefusedByTheServer) {
    const QString token = tokenOf("owner@beta.example", "other-pass");
    // Even with the path's organisation claimed as active, the server answers 403.
    const auto outcome = fetch(kSeededCsv, "org-a", token);
    // Path and claimed organisation agree, so the local check lets the request through and the
    // status comes from the server.
    ASSERT_TRUE(outcome.failedWith<RawCsvFetchError>());
    EXPECT_EQ(outcome.errorText(), "Error fetching CSV file: status 403");
}

TEST_F(RawCsvStorageTest, PathsOffTheUploadPatternAreRefusedBeforeAnyRequest) {
    const QString token = tokenOf("coach@alpha.example", "coach-pass");
    // Counted after the sign-in and compared after the loop, so a single request from any of the
    // paths would show.
    const int before = rig_.requestsTo("/storage/");
    for (const QString& path : {
             // This one has the right shape but names another organisation than the org-a passed
             // to fetch. The others break the shape itself: a dot-dot, empty or extra segment,
             // another folder or ending, a '#', a tab, or a full URL.
             QStringLiteral("organisations/org-b/athletes/b-1/single_jumps_raw_data/x.csv"),
             QStringLiteral("organisations/org-a/athletes/../single_jumps_raw_data/x.csv"),
             QStringLiteral("organisations/org-a/athletes/a-1/other_folder/x.csv"),
             QStringLiteral("organisations/org-a/athletes/a-1/single_jumps_raw_data/x.txt"),
             QStringLiteral("organisations/org-a/athletes/a#1/single_jumps_raw_data/x.csv"),
             QStringLiteral("organisations/org-a/athletes/a-1/single_jumps_raw_data/a/x.csv"),
             QStringLiteral("organisations/org-a/athletes//single_jumps_raw_data/x.csv"),
             QStringLiteral("organisations/org-a/athletes/a-1/single_jumps_raw_data/..csv/.."),
             QStringLiteral("organisations/org-a/athletes/a-1/single_jumps_raw_data/x\ty.csv"),
             QStringLiteral("https://elsewhere.example/x.csv"),
         }) {
        SCOPED_TRACE(path.toStdString());
        const auto outcome = fetch(path, "org-a", token);
        EXPECT_TRUE(outcome.failedWith<RawCsvFetchError>());
        EXPECT_TRUE(
            QString::fromStdString(outcome.errorText()).startsWith("Error fetching CSV file: "));
    }
    EXPECT_EQ(rig_.requestsTo("/storage/"), before);
    // Shows that the check does not simply refuse everything. With an empty organisation even this
    // path is turned down.
    EXPECT_TRUE(RawCsvStorage::isAllowedPath(kSeededCsv, "org-a"));
    EXPECT_FALSE(RawCsvStorage::isAllowedPath(kSeededCsv, ""));
}

TEST_F(RawCsvStorageTest, ServerFailuresFailTheFetch) {
    const QString token = tokenOf("coach@alpha.example", "coach-pass");
    // The fault applies once and is used up by the first fetch. The second therefore gets the
    // server's own answer to a bad token, 401 and not 500.
    rig_.cloud.addFault(QJsonObject{{"path", "/storage/"},
                                    {"status", 500},
                                    {"times", 1},
                                    {"action", "respond"},
                                    {"body", "broken"}});
    EXPECT_EQ(fetch(kSeededCsv, "org-a", token).errorText(), "Error fetching CSV file: status 500");
    EXPECT_EQ(fetch(kSeededCsv, "org-a", "not-a-token").errorText(),
              "Error fetching CSV file: status 401");
}

}  // namespace
}  // namespace vg
