// The cloud save of a recording against vg-cloud in-process on the manual clock: the raw-force
// files it sends, the replies it reads and the messages its failures end with.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>
#include <optional>

#include "account/organisation_provider.h"
#include "account/raw_data_uploads.h"
#include "account/recording_save_function.h"
#include "account/windows_auth_provider.h"
#include "platform/build_settings.h"
#include "platform/owned_wait.h"
#include "platform/proxy_http_client.h"
#include "support/account_rig.h"
#include "support/running_task.h"
#include "vg-cloud/recording_table.h"

namespace vg {
namespace {

// Whether the save ended as one whose reply was lost.
template <typename T>
bool failedAsLost(const test::RunningTask<T>& task) {
    if (!task.failed())
        return false;
    try {
        task.value();
    } catch (const SaveReplyLost&) {
        return true;
    } catch (const std::exception&) {
    }
    return false;
}

// Whether the save ended there and then with its owner's going.
template <typename T>
bool endedWithItsOwner(const test::RunningTask<T>& task) {
    if (!task.isDone())
        return false;
    try {
        task.value();
    } catch (const OwnerGone&) {
        return true;
    } catch (const std::exception&) {
    }
    return false;
}

using namespace std::chrono_literals;
using test::AccountRig;

constexpr const char* kAthleteFolder = "organisations/org-a/athletes/a-1/";

Date localDate(int minute, int second) {
    const QDateTime local(QDate(2024, 5, 17), QTime(9, minute, second), Qt::LocalTime);
    return dateFromMillisecondsSinceEpoch(local.toMSecsSinceEpoch());
}

std::shared_ptr<const RawData> rawData(double level, bool twoPlates = false) {
    std::vector<double> fp1{level, level + 1.25, level + 2.5};
    std::optional<std::vector<double>> fp2;
    std::vector<double> total = fp1;
    if (twoPlates) {
        fp2 = std::vector<double>{level / 2, level / 2 + 0.5, level / 2 + 1};
        for (std::size_t i = 0; i < total.size(); ++i)
            total[i] += (*fp2)[i];
    }
    return std::make_shared<RawData>(fp1, fp2, total, 1000);
}

std::shared_ptr<SingleJumpResult> jumpAt(Date date, double level) {
    const nlohmann::ordered_json map = {{"jump_type", "cmj"},
                                        {"plot_annotations", {{"jump_type", "cmj"}}},
                                        {"metric_table", nlohmann::ordered_json::object()}};
    auto jump = std::make_shared<SingleJumpResult>(
        SingleJumpResult::fromJson(map, 0, false, "PL-2301-0042", "2.8.0", 1000, date));
    jump->setRawData(rawData(level, true));
    return jump;
}

IsometricTrial trialAt(Date date, double level, bool archived = false) {
    IsometricTrial trial;
    trial.date = date;
    trial.isArchived = archived;
    trial.setRawData(rawData(level));
    return trial;
}

Recording recordingOf(DeviceType deviceType, std::string athleteId = "a-1") {
    return Recording(localDate(40, 0), std::move(athleteId), "", "PL-2301-0042", deviceType, 1000,
                     "1.4.2", "2.8.0", OperatingSystemOrvModel::linux, "org-a", "t-1", "Jumpers");
}

// The reports of failed saves that vg-cloud's crash sink has had.
int saveReportsAt(const test::CloudServer& cloud) {
    int count = 0;
    for (const QJsonValue& event : cloud.crashEvents())
        count += QJsonDocument(event.toObject()).toJson().contains("saveRecordingViaCloud");
    return count;
}

class CloudSaveTest : public testing::Test {
  protected:
    CloudSaveTest() : rig_(clock_) {}

    void signInCoach() {
        rig_.signIn(QStringLiteral("coach@alpha.example"), QStringLiteral("coach-pass"));
        rig_.waitForOrganisation();
    }

    OrganisationProvider& org() { return rig_.organisation(); }
    cloud::RecordingTable& recordings() { return rig_.cloud.server().recordings(); }

    static RecordingSaveKey newKey() {
        return {QUuid::createUuid().toString(QUuid::WithoutBraces), 1};
    }

    // Saves and waits; the failure's message, empty on success.
    std::string save(const Recording& recording, const RecordingSaveKey& saveKey = newKey()) {
        test::RunningTask<void> saving(org().addNewRecording(recording, saveKey));
        EXPECT_TRUE(saving.waitUntilDone());
        if (!saving.failed())
            return {};
        try {
            saving.value();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "?";
    }

    // The storage object of a path holds exactly the CSV form of the raw data.
    void expectStored(const std::optional<std::string>& path, const RawData& data) {
        ASSERT_TRUE(path.has_value());
        const auto object = recordings().object(QString::fromStdString(*path));
        ASSERT_TRUE(object.has_value()) << *path;
        EXPECT_EQ(object->content.toStdString(), data.toCsvBytes());
    }

    QJsonObject lastSavedRecording() {
        const QStringList ids = recordings().recordingIds();
        if (ids.isEmpty())
            return {};
        const auto stored = recordings().recording(ids.last());
        return QJsonDocument::fromJson(stored->recording).object();
    }

    test::ManualClock clock_;
    AccountRig rig_;
};

TEST_F(CloudSaveTest, JumpsWithoutAStoredFileSendTheirRawDataNumberedPerKind) {
    signInCoach();
    Recording recording = recordingOf(DeviceType::plate);
    recording.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
    auto& jumps = recording.jumpAnalysis->jumps;
    jumps = {jumpAt(localDate(31, 5), 700), jumpAt(localDate(32, 6), 710),
             jumpAt(localDate(33, 7), 720)};
    // The second jump's file was stored by an earlier save of the recording.
    const RecordingSaveKey key = newKey();
    Recording earlier = recordingOf(DeviceType::plate);
    earlier.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
    earlier.jumpAnalysis->jumps = {jumps[1]};
    ASSERT_EQ(save(earlier, key), "");
    const std::string folder = std::string(kAthleteFolder) + "single_jumps_raw_data/";
    const std::optional<std::string> stored = jumps[1]->pathToRawCsv;
    EXPECT_EQ(stored, folder + "2024_05_17-09_32_06_0.csv");

    QSignalSpy changes(&org(), &OrganisationLists::changed);
    ASSERT_EQ(save(recording, {key.key, 2}), "");

    EXPECT_EQ(jumps[0]->pathToRawCsv, folder + "2024_05_17-09_31_05_0.csv");
    EXPECT_EQ(jumps[1]->pathToRawCsv, stored);
    EXPECT_EQ(jumps[2]->pathToRawCsv, folder + "2024_05_17-09_33_07_1.csv");
    for (const auto& jump : jumps)
        expectStored(jump->pathToRawCsv, *jump->rawData());
    EXPECT_EQ(recordings().recordingCount(), 1);

    // The recording sent names the files its trials were stored under.
    const QJsonArray sent = lastSavedRecording()["jump_analysis"].toArray();
    ASSERT_EQ(sent.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sent[i]["path_to_raw_csv"].toString().toStdString(), *jumps[i]->pathToRawCsv);
    // Saving raised the flag and lowered it again.
    EXPECT_FALSE(org().isSaving());
    EXPECT_GE(changes.count(), 2);
}

// A file is never named after another trial's: trials of one date (one recording) take the
// numbers no trial of the recording and no earlier attempt to save it has given.
TEST_F(CloudSaveTest, ANewFileTakesANameNoTrialOfTheRecordingHas) {
    signInCoach();
    const std::string folder = std::string(kAthleteFolder) + "single_jumps_raw_data/";
    const Date date = localDate(31, 5);
    Recording recording = recordingOf(DeviceType::plate);
    recording.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
    auto& jumps = recording.jumpAnalysis->jumps;
    jumps = {jumpAt(date, 700), jumpAt(date, 710), jumpAt(date, 720)};
    RecordingSaveKey key = newKey();
    key.fileNames = std::make_shared<RawFileNames>();
    // The first save leaves the second jump out (it was discarded).
    Recording first = recordingOf(DeviceType::plate);
    first.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
    first.jumpAnalysis->jumps = {jumps[0], jumps[2]};
    ASSERT_EQ(save(first, key), "");
    EXPECT_EQ(jumps[0]->pathToRawCsv, folder + "2024_05_17-09_31_05_0.csv");
    EXPECT_EQ(jumps[2]->pathToRawCsv, folder + "2024_05_17-09_31_05_1.csv");
    // An attempt whose reply was lost gave a name too, which no later file takes.
    key.fileNames->take(QString::fromStdString(folder + "2024_05_17-09_31_05_2.csv"));

    // Kept again: its file takes the first name nobody has.
    key.attempt = 2;
    ASSERT_EQ(save(recording, key), "");
    EXPECT_EQ(jumps[1]->pathToRawCsv, folder + "2024_05_17-09_31_05_3.csv");
    for (const auto& jump : jumps)
        expectStored(jump->pathToRawCsv, *jump->rawData());
    EXPECT_EQ(recordings().recordingCount(), 1);
}

// The cloud refuses a record that names a file it does not hold, and a file whose name another
// recording's file has: nothing is stored, the trials keep no path of the refused save, and the
// refusal goes to the caller, who cures it, unreported: the first as SaveNamesFileNotHeld, the
// second as RawFileNamesTaken with the names of that second other recordings hold.
TEST_F(CloudSaveTest, RefusalsTheCallerCuresArePassedOnUnreported) {
    signInCoach();
    Recording recording = recordingOf(DeviceType::plate);
    recording.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
    auto& jumps = recording.jumpAnalysis->jumps;
    jumps = {jumpAt(localDate(31, 5), 700), jumpAt(localDate(32, 6), 710)};
    const std::string never = std::string(kAthleteFolder) + "single_jumps_raw_data/earlier_0.csv";
    jumps[1]->pathToRawCsv = never;
    const qsizetype reports = rig_.cloud.crashEvents().size();
    {
        test::RunningTask<void> saving(org().addNewRecording(recording, newKey()));
        ASSERT_TRUE(saving.waitUntilDone());
        EXPECT_THROW(saving.value(), SaveNamesFileNotHeld);
    }
    EXPECT_EQ(recordings().recordingCount(), 0);
    EXPECT_FALSE(jumps[0]->pathToRawCsv.has_value());
    EXPECT_EQ(jumps[1]->pathToRawCsv, never);

    // Another recording of the same seconds, with other forces.
    jumps[1]->pathToRawCsv.reset();
    ASSERT_EQ(save(recording), "");
    const std::vector<std::string> taken{*jumps[0]->pathToRawCsv, *jumps[1]->pathToRawCsv};
    Recording other = recordingOf(DeviceType::plate);
    other.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
    other.jumpAnalysis->jumps = {jumpAt(localDate(31, 5), 800)};
    {
        test::RunningTask<void> saving(org().addNewRecording(other, newKey()));
        ASSERT_TRUE(saving.waitUntilDone());
        try {
            saving.value();
            ADD_FAILURE() << "stored";
        } catch (const RawFileNamesTaken& e) {
            EXPECT_EQ(e.taken, QStringList{QString::fromStdString(taken[0])});
        }
    }
    EXPECT_EQ(recordings().recordingCount(), 1);
    EXPECT_FALSE(other.jumpAnalysis->jumps[0]->pathToRawCsv.has_value());
    EXPECT_EQ(rig_.cloud.crashEvents().size(), reports);
}

TEST_F(CloudSaveTest, ArchivedIsometricTrialsAndStoredPogoResultsSendNothing) {
    signInCoach();
    Recording isometric = recordingOf(DeviceType::plate);
    isometric.isometricAnalysis = std::make_shared<IsometricAnalysisResults>(
        std::vector<IsometricTrial>{trialAt(localDate(31, 0), 500),
                                    trialAt(localDate(32, 0), 510, true),
                                    trialAt(localDate(33, 0), 520)},
        std::nullopt, 1, std::nullopt, std::nullopt);
    ASSERT_EQ(save(isometric), "");
    const auto& trials = isometric.isometricAnalysis->trials;
    const std::string folder = std::string(kAthleteFolder) + "isometric_trials_raw_data/";
    EXPECT_EQ(trials[0].pathToRawCsv, folder + "2024_05_17-09_31_00_0.csv");
    EXPECT_FALSE(trials[1].pathToRawCsv.has_value());
    EXPECT_EQ(trials[2].pathToRawCsv, folder + "2024_05_17-09_33_00_1.csv");
    expectStored(trials[2].pathToRawCsv, *trials[2].rawData());

    Recording pogo = recordingOf(DeviceType::plate);
    pogo.pogoJumpAnalysis = std::make_shared<PogoAnalysisResults>(false);
    pogo.pogoJumpAnalysis->date = localDate(34, 56);
    pogo.pogoJumpAnalysis->setRawData(rawData(800, true));
    ASSERT_EQ(save(pogo), "");
    EXPECT_EQ(pogo.pogoJumpAnalysis->pathToRawCsv,
              std::string(kAthleteFolder) + "pogo_jumps_raw_data/2024_05_17-09_34_56_pogo.csv");
    expectStored(pogo.pogoJumpAnalysis->pathToRawCsv, *pogo.pogoJumpAnalysis->rawData());
    EXPECT_EQ(recordings().recordingCount(), 2);
}

TEST_F(CloudSaveTest, WithoutAnOrganisationTheSaveFailsBeforeAnythingChanges) {
    Recording recording = recordingOf(DeviceType::plate);
    recording.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
    recording.jumpAnalysis->jumps = {jumpAt(localDate(31, 0), 700)};
    QSignalSpy changes(&org(), &OrganisationLists::changed);
    EXPECT_EQ(save(recording),
              "No organisation selected. Please select an organisation and try again.");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(recording.jumpAnalysis->jumps[0]->pathToRawCsv.has_value());
    EXPECT_EQ(rig_.requestsTo("save_recording"), 0);
}

// The save call on its own, with replies that vg-cloud is told to give.
class SaveFunctionTest : public CloudSaveTest {
  protected:
    SaveFunctionTest() {
        signInCoach();
        recording_.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
        recording_.jumpAnalysis->jumps = {jumpAt(localDate(31, 0), 700)};
    }

    RecordingSaveFunction function() {
        return RecordingSaveFunction(rig_.auth(), rig_.urls(), HttpClient(clock_),
                                     rig_.crashReporter, saver_);
    }

    void answer(int status, const QJsonValue& body) {
        rig_.cloud.addFault(QJsonObject{
            {"path", "save_recording"}, {"status", status}, {"body", body}, {"times", 1}});
    }

    test::RunningTask<QString> call(QByteArray forces = QByteArray("fp1\r\n1.00")) {
        const RecordingSaveFunction save = function();
        std::vector<RawDataUpload> files{
            {QString::fromLatin1(kAthleteFolder) +
                 QStringLiteral("single_jumps_raw_data/2024_05_17-09_31_00_0.csv"),
             std::move(forces)}};
        return test::RunningTask<QString>(
            save.saveRecordingViaCloudFunction(QStringLiteral("org-a"), QStringLiteral("a-1"),
                                               recording_, std::move(files), newKey()));
    }

    static std::string failureOf(const test::RunningTask<QString>& task) {
        try {
            task.value();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    Recording recording_ = recordingOf(DeviceType::plate);
    // The owner of the calls; it goes before the cloud, the session and the clock.
    QObject saver_;
};

TEST_F(SaveFunctionTest, TheIdIsReadFromTheResultOrFromTheTopLevel) {
    answer(200, QJsonObject{{"result", QJsonObject{{"success", true}, {"recordingId", "r-1"}}}});
    auto inResult = call();
    ASSERT_TRUE(inResult.waitUntilDone());
    EXPECT_EQ(inResult.value(), "r-1");

    answer(200, QJsonObject{{"success", true}, {"recordingId", "r-2"}});
    auto atTop = call();
    ASSERT_TRUE(atTop.waitUntilDone());
    EXPECT_EQ(atTop.value(), "r-2");
}

TEST_F(SaveFunctionTest, FailuresEndWithTheMessageForTheirCause) {
    struct Case {
        int status;
        QJsonValue body;
        const char* message;
    };
    const Case cases[] = {
        {403, QJsonObject{{"error", "permission-denied: not a member"}},
         "Permission denied. Please check your login and try again."},
        {401, QJsonObject{{"error", "unauthenticated: expired"}},
         "Authentication failed. Please log in again."},
        {500, QJsonObject{{"error", "internal: disk full"}},
         "Failed to save data. Please try again or contact support."},
        {502, QStringLiteral("<html>bad gateway</html>"),
         "Failed to save data. Please try again or contact support."},
        {200, QJsonObject{{"result", QJsonObject{{"success", false}, {"error", "network down"}}}},
         "Network error. Please check your internet connection."},
        {200, QJsonObject{{"result", QJsonObject{{"success", false}}}},
         "Failed to save data. Please try again or contact support."},
    };
    for (const Case& c : cases) {
        answer(c.status, c.body);
        auto saving = call();
        ASSERT_TRUE(saving.waitUntilDone());
        EXPECT_EQ(failureOf(saving), c.message) << c.status;
    }
    // Each failure was reported with what was being saved.
    AccountRig::waitUntil([&] { return rig_.cloud.crashEvents().size() >= 6; });
    const QJsonArray events = rig_.cloud.crashEvents();
    ASSERT_GE(events.size(), 6);
    const QString event = QString::fromUtf8(QJsonDocument(events[0].toObject()).toJson());
    for (const char* part : {"saveRecordingViaCloudFunction", "org-a", "a-1", "DeviceType.plate"})
        EXPECT_TRUE(event.contains(QLatin1String(part))) << part;
}

TEST_F(SaveFunctionTest, AReplyLaterThanSixtySecondsIsAConnectionTimeout) {
    rig_.cloud.addFault(QJsonObject{{"path", "save_recording"}, {"action", "hang"}, {"times", 1}});
    auto saving = call();
    ASSERT_TRUE(rig_.waitForRequests("save_recording", 1));
    clock_.advance(59s);
    AccountRig::settle();
    EXPECT_FALSE(saving.isDone());
    clock_.advance(1s);
    ASSERT_TRUE(saving.waitUntilDone());
    EXPECT_EQ(failureOf(saving),
              "Connection timeout. Please check your internet connection and try again.");
}

// Whether the save may be stored although its reply was lost: a reply cut short or unreadable,
// a connection closed after the request went out, no reply within the limit; against refusals
// the cloud answered and a connection that was never made.
TEST_F(SaveFunctionTest, ALostReplyIsToldApartFromARefusal) {
    struct Case {
        const char* name;
        QJsonObject fault;
        bool lost;
        const char* message;
    };
    const Case cases[] = {
        {"cut short",
         {{"action", "truncate"}},
         true,
         "Failed to save data. Please try again or contact support."},
        {"HTML page",
         {{"action", "html"}},
         true,
         "Failed to save data. Please try again or contact support."},
        // Twice: the network layer sends a request again once when a kept-alive connection
        // closes without a reply.
        {"connection closed",
         {{"action", "close"}, {"times", 2}},
         true,
         "Network error. Please check your internet connection."},
        {"no reply",
         {{"action", "hang"}},
         true,
         "Connection timeout. Please check your internet connection and try again."},
        {"500",
         {{"status", 500}, {"body", QJsonObject{{"error", "internal: disk full"}}}},
         false,
         "Failed to save data. Please try again or contact support."},
        {"503 page",
         {{"status", 503}, {"body", "<html>unavailable</html>"}},
         false,
         "Failed to save data. Please try again or contact support."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject fault = c.fault;
        fault["path"] = "save_recording";
        if (!fault.contains("times"))
            fault["times"] = 1;
        rig_.cloud.clearFaults();
        rig_.cloud.addFault(fault);
        const int calls = rig_.requestsTo("save_recording");
        auto saving = call();
        if (fault["action"] == "hang") {
            ASSERT_TRUE(rig_.waitForRequests("save_recording", calls + 1));
            clock_.advance(RecordingSaveFunction::answerTimeout);
        }
        ASSERT_TRUE(saving.waitUntilDone());
        ASSERT_TRUE(saving.failed());
        try {
            saving.value();
        } catch (const SaveReplyLost& e) {
            EXPECT_TRUE(c.lost);
            EXPECT_EQ(std::string(e.what()), c.message);
        } catch (const std::exception& e) {
            EXPECT_FALSE(c.lost) << e.what();
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }

    // A port nobody listens on: the request never left.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    BuildSettings settings;
    settings.functionsBaseUrl = QStringLiteral("http://127.0.0.1:%1/functions").arg(port);
    const RecordingSaveFunction unreachable(rig_.auth(), Urls(settings), HttpClient(clock_),
                                            rig_.crashReporter, saver_);
    test::RunningTask<QString> refused(unreachable.saveRecordingViaCloudFunction(
        QStringLiteral("org-a"), QStringLiteral("a-1"), recording_, {}, newKey()));
    ASSERT_TRUE(refused.waitUntilDone());
    try {
        refused.value();
        ADD_FAILURE() << "saved";
    } catch (const SaveReplyLost& e) {
        ADD_FAILURE() << "told as lost: " << e.what();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Network error. Please check your internet connection.");
    }
}

// A long recording's save over a slow uplink, against vg-cloud reading its body slowly: how it
// ends, and when, on the test's clock.
class SlowUplinkTest : public SaveFunctionTest {
  protected:
    // A save's time line: when its body was all at vg-cloud (none: never), when its request
    // ended, and when the client last saw more of its body go out.
    struct Times {
        std::optional<std::chrono::milliseconds> arrived;
        std::chrono::milliseconds ended{0};
        std::chrono::milliseconds lastSent{0};
        qint64 sentBytes = 0;
        qint64 bodyBytes = 0;
    };

    // Raw forces that make a save body of about that many bytes (they travel in base64).
    static QByteArray forcesForABodyOf(qsizetype bytes) { return QByteArray(bytes / 4 * 3, '7'); }

    void readBodiesAt(int bytesPerSecond) {
        rig_.cloud.addFault(QJsonObject{{"path", "save_recording"},
                                        {"action", "slow_request"},
                                        {"bytes_per_second", bytesPerSecond},
                                        {"times", 1}});
    }

    // Starts the save of forces for a body of about that many bytes and follows its request
    // on the test's clock.
    test::RunningTask<QString> startSaving(qsizetype bodyBytes) {
        times_.lastSent = clock_.steadyTime();
        test::RunningTask<QString> saving = call(forcesForABodyOf(bodyBytes));
        QNetworkReply* reply = nullptr;
        EXPECT_TRUE(AccountRig::waitUntil([&] {
            reply = saveReply();
            return reply != nullptr || saving.isDone();
        }));
        if (reply == nullptr)
            return saving;
        // The clock has not moved since the call: progress reported before this is stamped
        // right.
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                         [this](qint64 sent, qint64 total) {
                             if (sent > times_.sentBytes) {
                                 times_.sentBytes = sent;
                                 times_.bodyBytes = total;
                                 times_.lastSent = clock_.steadyTime();
                             }
                         });
        // A limit ends the request at once, in the step that reaches it; the save ends later,
        // once its failure has been reported.
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [this] { times_.ended = clock_.steadyTime(); });
        return saving;
    }

    // Lets the seconds pass one at a time, each once vg-cloud has read all it allows of the
    // save's body (or has all of it) and the client has seen the request leave, until the save
    // has ended or `most` has passed.
    Times passUntilEnded(const test::RunningTask<QString>& saving, std::chrono::seconds most) {
        const auto arrived = [&] { return rig_.requestsTo("save_recording") == 1; };
        // Under load the client's reports may lag vg-cloud's reads by many steps of the clock,
        // which in real time come long before its silence limit: a step waits for the client
        // once it has not reported more for half that limit.
        const auto clientKeepsUp = [&] {
            return (times_.bodyBytes > 0 && times_.sentBytes >= times_.bodyBytes) ||
                   clock_.steadyTime() - times_.lastSent <
                       RecordingSaveFunction::sendStallTimeout / 2;
        };
        const auto caughtUp = [&] {
            const cloud::Server::SlowReadProgress read =
                rig_.cloud.server().slowRequests("save_recording");
            return saving.isDone() ||
                   (rig_.sent.unsent("save_recording") == 0 &&
                    (arrived() || (read.requests == 1 && read.readBytes == read.allowedBytes &&
                                   clientKeepsUp())));
        };
        const std::chrono::milliseconds start = clock_.steadyTime();
        while (!saving.isDone() && clock_.steadyTime() - start < most) {
            EXPECT_TRUE(AccountRig::waitUntil(caughtUp));
            if (!times_.arrived && arrived())
                times_.arrived = clock_.steadyTime();
            clock_.advance(1s);
            AccountRig::settle();
        }
        EXPECT_TRUE(saving.waitUntilDone());
        if (!times_.arrived && arrived())
            times_.arrived = clock_.steadyTime();
        return times_;
    }

    // A recording of one jump whose forces span that many seconds at 1000 Hz: its save's body
    // is far more than comes in with the request's head.
    static Recording recordingOfSeconds(int seconds) {
        Recording recording = recordingOf(DeviceType::plate);
        recording.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
        auto jump = jumpAt(localDate(31, 0), 700);
        const std::vector<double> forces(std::size_t(seconds) * 1000, 700.25);
        jump->setRawData(std::make_shared<RawData>(forces, std::nullopt, forces, 1000));
        recording.jumpAnalysis->jumps = {jump};
        return recording;
    }

    // The save's reply while it waits.
    static QNetworkReply* saveReply() {
        for (QNetworkReply* reply : ProxyHttpClient::client().findChildren<QNetworkReply*>()) {
            if (!reply->isFinished() && reply->url().path().contains("save_recording"))
                return reply;
        }
        return nullptr;
    }

    Times times_;
};

// Two megabytes that vg-cloud reads at 20 kB/s come in 100 s, longer than the cloud's answer is
// waited for: the save is stored and confirmed.
TEST_F(SlowUplinkTest, ATwoMegabyteSaveAtTwentyKilobytesASecondIsStoredAndConfirmed) {
    readBodiesAt(20'000);
    auto saving = startSaving(2'000'000);
    const Times times = passUntilEnded(saving, 300s);
    ASSERT_FALSE(saving.failed()) << saving.errorText();
    EXPECT_EQ(recordings().recordingIds(), QStringList{saving.value()});
    ASSERT_TRUE(times.arrived.has_value());
    EXPECT_GE(*times.arrived, 100s);
    EXPECT_LT(times.ended, *times.arrived + RecordingSaveFunction::answerTimeout);
}

// The body arrives whole at 20 kB/s, but no answer comes: the save ends 60 s after the body
// arrived, as a reply lost (the cloud may have stored it).
TEST_F(SlowUplinkTest, NoAnswerToABodyThatCameEndsTheSaveSixtySecondsAfterIt) {
    readBodiesAt(20'000);
    rig_.cloud.addFault(QJsonObject{{"path", "save_recording"}, {"action", "hang"}, {"times", 1}});
    auto saving = startSaving(2'000'000);
    const Times times = passUntilEnded(saving, 300s);
    ASSERT_TRUE(times.arrived.has_value());
    EXPECT_GE(*times.arrived, 100s);
    EXPECT_TRUE(failedAsLost(saving)) << saving.errorText();
    EXPECT_EQ(failureOf(saving),
              "Connection timeout. Please check your internet connection and try again.");
    // Counted from when a body of its size comes at 20 kB/s, in whole seconds: vg-cloud had its
    // last piece in the second after that.
    EXPECT_GE(times.ended - *times.arrived, RecordingSaveFunction::answerTimeout - 1s);
    EXPECT_LE(times.ended - *times.arrived, RecordingSaveFunction::answerTimeout);
}

// vg-cloud takes a byte a second of a body far larger than the network holds: the upload makes
// no headway, and the save ends 20 s after the client last saw more of the body go, as a reply
// lost, long before an answer would be waited for. (On loopback the network goes on taking in
// megabytes of the body in real time: the clock moves by the limit at once, so that all the
// progress the client sees is the start's.)
TEST_F(SlowUplinkTest, AnUploadThatStopsEndsTheSaveTwentySecondsAfterItsLastProgress) {
    readBodiesAt(1);
    auto saving = startSaving(12'000'000);
    ASSERT_TRUE(AccountRig::waitUntil([&] {
        return rig_.cloud.server().slowRequests("save_recording").requests == 1 &&
               rig_.sent.unsent("save_recording") == 0;
    }));
    const std::chrono::milliseconds start = clock_.steadyTime();
    clock_.advance(20s);
    ASSERT_TRUE(saving.waitUntilDone());
    EXPECT_EQ(times_.lastSent, start);
    EXPECT_EQ(times_.ended, start + 20s);
    EXPECT_LT(times_.sentBytes, times_.bodyBytes);
    EXPECT_TRUE(failedAsLost(saving)) << saving.errorText();
    EXPECT_EQ(failureOf(saving),
              "Connection timeout. Please check your internet connection and try again.");
    // The report names the limit that ended it.
    ASSERT_TRUE(AccountRig::waitUntil([&] { return !rig_.cloud.crashEvents().isEmpty(); }));
    const QByteArray event = QJsonDocument(rig_.cloud.crashEvents().last().toObject()).toJson();
    EXPECT_TRUE(event.contains("Nothing sent for 20 s")) << event.toStdString();
    EXPECT_EQ(recordings().recordingCount(), 0);
    EXPECT_EQ(rig_.requestsTo("save_recording"), 0);
}

// A body taken in at once, and no answer. The answer's 60 s count from when such a body would
// have come at 20 kB/s: a 2-MB save ends 160 s after it started. A 12-MB body's answer would be
// waited for until 660 s (600 s and 60 s more), but the ten minutes that bound a save end it
// first. Either ends as a save the cloud did not confirm, its report naming the limit.
TEST_F(SlowUplinkTest, NoAnswerToABodyTakenInAtOnceEndsTheSaveAtItsLimit) {
    struct Case {
        qsizetype bodyBytes;
        std::chrono::milliseconds endsAfter;
        const char* reported;
    };
    const Case cases[] = {
        {2'000'000, 160s, "No reply within 60 s after the request was sent"},
        {12'000'000, 10min, "No reply within 600 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bodyBytes);
        rig_.cloud.addFault(
            QJsonObject{{"path", "save_recording"}, {"action", "hang"}, {"times", 1}});
        const int calls = rig_.requestsTo("save_recording");
        const int reports = rig_.cloud.crashEvents().size();
        times_ = Times{};
        const std::chrono::milliseconds start = clock_.steadyTime();
        auto saving = startSaving(c.bodyBytes);
        ASSERT_TRUE(rig_.waitForRequests("save_recording", calls + 1));
        ASSERT_TRUE(AccountRig::waitUntil(
            [&] { return times_.bodyBytes > 0 && times_.sentBytes == times_.bodyBytes; }));
        rig_.passTime(start + c.endsAfter - 1ms - clock_.steadyTime());
        EXPECT_FALSE(saving.isDone());
        clock_.advance(1ms);
        ASSERT_TRUE(saving.waitUntilDone());
        EXPECT_EQ(times_.ended - start, c.endsAfter);
        EXPECT_TRUE(failedAsLost(saving)) << saving.errorText();
        EXPECT_EQ(failureOf(saving),
                  "Connection timeout. Please check your internet connection and try again.");
        ASSERT_TRUE(
            AccountRig::waitUntil([&] { return rig_.cloud.crashEvents().size() > reports; }));
        const QByteArray event = QJsonDocument(rig_.cloud.crashEvents().last().toObject()).toJson();
        EXPECT_TRUE(event.contains(c.reported)) << event.toStdString();
    }
}

// A save whose owner goes while vg-cloud still reads its body (as at the application's end) is
// aborted: the save ends at once with its owner, not as a failure, and without a report (it was
// ended on purpose), and vg-cloud, reading on, finds the connection closed and stores nothing,
// although the whole body would have come by then. The function's owner, the provider's ending
// its saves and the provider's going.
TEST_F(SlowUplinkTest, ASaveWhoseOwnerGoesIsAbortedAndStoresNothing) {
    enum class Owner { function, endedSaves, provider };
    const std::pair<Owner, const char*> owners[] = {{Owner::function, "the function's owner"},
                                                    {Owner::endedSaves, "the provider's saves"},
                                                    {Owner::provider, "the provider"}};
    const auto saveReports = [this] { return saveReportsAt(rig_.cloud); };
    for (const auto& [owner, name] : owners) {
        SCOPED_TRACE(name);
        readBodiesAt(20'000);
        auto functionOwner = std::make_unique<QObject>();
        std::optional<test::RunningTask<QString>> call;
        std::optional<test::RunningTask<void>> providerSave;
        if (owner == Owner::function) {
            const RecordingSaveFunction save(rig_.auth(), rig_.urls(), HttpClient(clock_),
                                             rig_.crashReporter, *functionOwner);
            call.emplace(save.saveRecordingViaCloudFunction(
                QStringLiteral("org-a"), QStringLiteral("a-1"), recording_,
                {{QString::fromLatin1(kAthleteFolder) + QStringLiteral("s/x.csv"),
                  forcesForABodyOf(400'000)}},
                newKey()));
        } else {
            providerSave.emplace(org().addNewRecording(recordingOfSeconds(20), newKey()));
        }
        ASSERT_TRUE(AccountRig::waitUntil(
            [&] { return rig_.cloud.server().slowRequests("save_recording").requests == 1; }));
        const int reports = saveReports();
        switch (owner) {
            case Owner::function:
                functionOwner.reset();
                break;
            case Owner::endedSaves:
                org().endSaves();
                break;
            case Owner::provider:
                rig_.endOrganisationSide();
                break;
        }
        // Ended at once, before any limit of the save could run out.
        if (call) {
            ASSERT_TRUE(call->waitUntilDone());
            EXPECT_TRUE(endedWithItsOwner(*call)) << call->errorText();
        } else {
            ASSERT_TRUE(providerSave->waitUntilDone());
            EXPECT_TRUE(endedWithItsOwner(*providerSave)) << providerSave->errorText();
        }
        if (owner == Owner::endedSaves)
            EXPECT_FALSE(org().isSaving());
        // vg-cloud reads on the body that was under way, then finds the connection closed: on a
        // busy machine the close may reach it only after the clock has moved on, so the clock
        // moves on a second at a time until it has.
        const auto readsUnderWay = [this] {
            return rig_.cloud.server().slowRequests("save_recording").requests;
        };
        rig_.passTime(60s);
        for (int second = 0;
             second < 60 && !test::waitUntil([&] { return readsUnderWay() == 0; }, 500ms); ++second)
            rig_.passTime(1s);
        EXPECT_EQ(readsUnderWay(), 0);
        EXPECT_EQ(rig_.requestsTo("save_recording"), 0);
        EXPECT_EQ(recordings().recordingCount(), 0);
        EXPECT_EQ(saveReports(), reports);
    }
}

// A save whose owner goes while the session renews the identity token the save waits for
// (vg-cloud holds the renewal a second) ends at once and sends nothing once the token has come:
// vg-cloud never
// hears of the save and stores nothing, and nothing is reported (it was ended on purpose). The
// function's owner, the provider's ending its saves and the provider's going.
TEST(SaveOwnerTest, ASaveWhoseOwnerGoesWhileItsTokenIsRenewedSendsNothing) {
    enum class Owner { function, endedSaves, provider };
    const std::pair<Owner, const char*> owners[] = {{Owner::function, "the function's owner"},
                                                    {Owner::endedSaves, "the provider's saves"},
                                                    {Owner::provider, "the provider"}};
    const QString renewal = QStringLiteral("/token/v1/token");
    // The sign-in's token falls due for renewal 10 s after it came.
    QTemporaryDir folder;
    const QString seed = test::CloudServer::seedWithTokensLasting(
        test::CloudServer::defaultSeed(), folder, WindowsAuthProvider::refreshLeadTime + 10s);
    for (const auto& [owner, name] : owners) {
        SCOPED_TRACE(name);
        test::ManualClock clock;
        AccountRig rig(clock, seed);
        rig.signIn(QStringLiteral("coach@alpha.example"), QStringLiteral("coach-pass"));
        rig.waitForOrganisation();
        rig.cloud.addFault(
            QJsonObject{{"path", renewal}, {"action", "pass"}, {"delay_ms", 1000}, {"times", 1}});
        rig.passTime(10s);
        ASSERT_TRUE(rig.waitForRequests(renewal, 1));
        const int reports = saveReportsAt(rig.cloud);

        Recording recording = recordingOf(DeviceType::plate);
        recording.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
        recording.jumpAnalysis->jumps = {jumpAt(localDate(31, 0), 700)};
        const RecordingSaveKey key{QUuid::createUuid().toString(QUuid::WithoutBraces), 1};
        auto functionOwner = std::make_unique<QObject>();
        std::optional<test::RunningTask<QString>> call;
        std::optional<test::RunningTask<void>> providerSave;
        if (owner == Owner::function) {
            const RecordingSaveFunction save(rig.auth(), rig.urls(), HttpClient(clock),
                                             rig.crashReporter, *functionOwner);
            call.emplace(save.saveRecordingViaCloudFunction(
                QStringLiteral("org-a"), QStringLiteral("a-1"), recording,
                {{QString::fromLatin1(kAthleteFolder) + QStringLiteral("s/x.csv"),
                  QByteArray("fp1\r\n1.00")}},
                key));
        } else {
            providerSave.emplace(rig.organisation().addNewRecording(recording, key));
        }
        AccountRig::settle();
        // It waits for the token.
        ASSERT_FALSE(call ? call->isDone() : providerSave->isDone());
        switch (owner) {
            case Owner::function:
                functionOwner.reset();
                break;
            case Owner::endedSaves:
                rig.organisation().endSaves();
                break;
            case Owner::provider:
                rig.endOrganisationSide();
                break;
        }
        // It ends there and then, while what it points at is still there, before the token.
        EXPECT_TRUE(call ? endedWithItsOwner(*call) : endedWithItsOwner(*providerSave));
        clock.advance(1s);
        ASSERT_TRUE(AccountRig::waitForReplies(renewal));
        if (call) {
            ASSERT_TRUE(call->waitUntilDone());
            EXPECT_TRUE(call->failed());
        } else {
            ASSERT_TRUE(providerSave->waitUntilDone());
            EXPECT_TRUE(providerSave->failed());
        }
        if (owner == Owner::endedSaves)
            EXPECT_FALSE(rig.organisation().isSaving());
        // The session has its new token.
        test::RunningTask<QString> token(rig.auth().getIdToken());
        ASSERT_TRUE(token.waitUntilDone());
        EXPECT_FALSE(token.failed()) << token.errorText();
        AccountRig::settle();
        EXPECT_EQ(rig.requestsTo(renewal), 1);
        EXPECT_EQ(rig.requestsTo("save_recording"), 0);
        EXPECT_EQ(rig.cloud.server().recordings().recordingCount(), 0);
        EXPECT_EQ(saveReportsAt(rig.cloud), reports);
    }
}

// A save the cloud refused whose owner goes while the refusal is reported (vg-cloud holds the
// report's answer 5 s) ends at once, as one ended on purpose: the report goes on by itself.
// The function's owner, the provider's ending its saves and the provider's going.
TEST_F(CloudSaveTest, ASaveWhoseOwnerGoesWhileItsFailureIsReportedEndsAtOnce) {
    enum class Owner { function, endedSaves, provider };
    const std::pair<Owner, const char*> owners[] = {{Owner::function, "the function's owner"},
                                                    {Owner::endedSaves, "the provider's saves"},
                                                    {Owner::provider, "the provider"}};
    const QString reports = QStringLiteral("/events");
    signInCoach();
    for (const auto& [owner, name] : owners) {
        SCOPED_TRACE(name);
        rig_.cloud.addFault(QJsonObject{{"path", "save_recording"},
                                        {"status", 500},
                                        {"body", QJsonObject{{"error", "internal"}}},
                                        {"times", 1}});
        rig_.cloud.addFault(
            QJsonObject{{"path", reports}, {"action", "pass"}, {"delay_ms", 5000}, {"times", 1}});
        const int reported = rig_.requestsTo(reports);
        const qsizetype events = rig_.cloud.crashEvents().size();
        Recording recording = recordingOf(DeviceType::plate);
        recording.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
        recording.jumpAnalysis->jumps = {jumpAt(localDate(31, 0), 700)};
        auto functionOwner = std::make_unique<QObject>();
        std::optional<test::RunningTask<QString>> call;
        std::optional<test::RunningTask<void>> providerSave;
        if (owner == Owner::function) {
            const RecordingSaveFunction save(rig_.auth(), rig_.urls(), HttpClient(clock_),
                                             rig_.crashReporter, *functionOwner);
            call.emplace(save.saveRecordingViaCloudFunction(
                QStringLiteral("org-a"), QStringLiteral("a-1"), recording,
                {{QString::fromLatin1(kAthleteFolder) + QStringLiteral("s/x.csv"),
                  QByteArray("fp1\r\n1.00")}},
                newKey()));
        } else {
            providerSave.emplace(org().addNewRecording(recording, newKey()));
        }
        // Refused, it waits for the report's answer.
        ASSERT_TRUE(rig_.waitForRequests(reports, reported + 1));
        AccountRig::settle();
        ASSERT_FALSE(call ? call->isDone() : providerSave->isDone());
        switch (owner) {
            case Owner::function:
                functionOwner.reset();
                break;
            case Owner::endedSaves:
                org().endSaves();
                break;
            case Owner::provider:
                rig_.endOrganisationSide();
                break;
        }
        EXPECT_TRUE(call ? endedWithItsOwner(*call) : endedWithItsOwner(*providerSave));
        if (owner == Owner::endedSaves)
            EXPECT_FALSE(org().isSaving());
        // The report still reaches the cloud.
        clock_.advance(5s);
        EXPECT_TRUE(
            AccountRig::waitUntil([&] { return rig_.cloud.crashEvents().size() > events; }));
    }
}

TEST_F(SaveFunctionTest, SignedOutTheSaveAsksForANewSignIn) {
    rig_.signOut();
    auto saving = call();
    ASSERT_TRUE(saving.waitUntilDone());
    EXPECT_EQ(failureOf(saving), "Authentication failed. Please log in again.");
    EXPECT_EQ(rig_.requestsTo("save_recording"), 0);
}

TEST(RecordingSaveMessages, TheFirstMatchingRuleWins) {
    const std::pair<const char*, const char*> cases[] = {
        {"Try logging in again", "Authentication failed. Please log in again."},
        {"User not authenticated", "Authentication failed. Please log in again."},
        {"unauthenticated: bad token", "Authentication failed. Please log in again."},
        {"permission-denied: x", "Permission denied. Please check your account permissions."},
        {"Request TIMEOUT",
         "Connection timeout. Please check your internet connection and try "
         "again."},
        {"Permission denied.", "Permission denied. Please check your login and try again."},
        {"connection refused", "Network error. Please check your internet connection."},
        {"Unknown error", "Failed to save data. Please try again or contact support."},
    };
    for (const auto& [failure, message] : cases)
        EXPECT_EQ(RecordingSaveFunction::userMessageFor(QString::fromLatin1(failure)),
                  QString::fromLatin1(message))
            << failure;
}

TEST_F(CloudSaveTest, AFailedSaveGivesTheTrialsTheirPathsBackAndARetrySendsEveryFile) {
    signInCoach();
    Recording recording = recordingOf(DeviceType::plate);
    recording.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
    auto& jumps = recording.jumpAnalysis->jumps;
    jumps = {jumpAt(localDate(31, 0), 700), jumpAt(localDate(32, 0), 710)};
    rig_.cloud.addFault(QJsonObject{{"path", "save_recording"},
                                    {"status", 500},
                                    {"body", QJsonObject{{"error", "internal"}}},
                                    {"times", 1}});
    // The retry carries the same key: a save refused before it was stored is stored by it.
    RecordingSaveKey key = newKey();
    EXPECT_EQ(save(recording, key), "Failed to save data. Please try again or contact support.");
    EXPECT_FALSE(jumps[0]->pathToRawCsv.has_value());
    EXPECT_FALSE(jumps[1]->pathToRawCsv.has_value());
    EXPECT_FALSE(org().isSaving());
    EXPECT_EQ(recordings().recordingCount(), 0);

    ++key.attempt;
    ASSERT_EQ(save(recording, key), "");
    EXPECT_EQ(recordings().recordingCount(), 1);
    expectStored(jumps[0]->pathToRawCsv, *jumps[0]->rawData());
    expectStored(jumps[1]->pathToRawCsv, *jumps[1]->rawData());
}

// The first attempt of a save whose reply is lost: vg-cloud stores it, the client hears that
// the reply was lost. `fault` is the reply's loss; `late` the delay by which it misses the 60 s
// limit.
class LostReplyTest : public CloudSaveTest {
  protected:
    LostReplyTest() {
        signInCoach();
        nextRecording(31);
    }

    // A new recording of three jumps at the minute, commented "first", and its own key.
    void nextRecording(int minute) {
        recording_ = recordingOf(DeviceType::plate);
        recording_.comment = "first";
        recording_.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
        recording_.jumpAnalysis->jumps = {jumpAt(localDate(minute, 0), 700),
                                          jumpAt(localDate(minute, 10), 710),
                                          jumpAt(localDate(minute, 20), 720)};
        key_ = newKey();
    }

    // The first attempt, which fails although the cloud stored the recording; the storage
    // paths that attempt sent.
    QStringList loseTheReply(const QJsonObject& fault, std::chrono::seconds late) {
        const int before = recordings().recordingCount();
        rig_.cloud.addFault(fault);
        const int calls = rig_.requestsTo("save_recording");
        test::RunningTask<void> first(org().addNewRecording(recording_, key_));
        if (late > 0s) {
            EXPECT_TRUE(rig_.waitForRequests("save_recording", calls + 1));
            clock_.advance(RecordingSaveFunction::answerTimeout);
            EXPECT_TRUE(first.waitUntilDone());
            clock_.advance(late);
        }
        EXPECT_TRUE(first.waitUntilDone());
        EXPECT_TRUE(failedAsLost(first));
        EXPECT_TRUE(test::waitUntil([&] { return recordings().recordingCount() == before + 1; }));
        // The failed save gave its paths back; the retry names its files again.
        for (const auto& jump : recording_.jumpAnalysis->jumps)
            EXPECT_FALSE(jump->pathToRawCsv.has_value());
        return storedPaths(recordings().recordingIds().last());
    }

    // The coach's edits before the retry: the second jump discarded (it is no longer sent),
    // the first tagged and the comment written again.
    void edit() {
        auto& jumps = recording_.jumpAnalysis->jumps;
        jumps.erase(jumps.begin() + 1);
        jumps[0]->tags = {"g-1"};
        recording_.comment = "second";
        ++key_.attempt;
    }

    QStringList storedPaths(const QString& id) {
        QStringList paths;
        const QJsonObject stored =
            QJsonDocument::fromJson(recordings().recording(id)->recording).object();
        for (const QJsonValue& jump : stored["jump_analysis"].toArray())
            paths << jump["path_to_raw_csv"].toString();
        return paths;
    }

    // The one record holds the edits, and its files are the forces of the jumps it lists.
    void expectTheEditsStored(const QString& id, const QStringList& firstPaths) {
        EXPECT_EQ(recordings().recordingIds().count(id), 1);
        const QJsonObject stored =
            QJsonDocument::fromJson(recordings().recording(id)->recording).object();
        EXPECT_EQ(stored["comment"].toString(), "second");
        const QJsonArray jumps = stored["jump_analysis"].toArray();
        ASSERT_EQ(jumps.size(), 2);
        EXPECT_EQ(jumps[0]["tags"].toArray(), QJsonArray{"g-1"});
        const auto& sent = recording_.jumpAnalysis->jumps;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(jumps[i]["path_to_raw_csv"].toString().toStdString(), sent[i]->pathToRawCsv);
            expectStored(sent[i]->pathToRawCsv, *sent[i]->rawData());
        }
        // The discarded jump's file is gone, and so is any other file only the first attempt
        // named.
        const QStringList now = storedPaths(id);
        for (const QString& path : firstPaths)
            if (!now.contains(path))
                EXPECT_FALSE(recordings().object(path).has_value()) << path.toStdString();
        EXPECT_FALSE(recordings().object(firstPaths[1]).has_value());
    }

    RecordingSaveKey key_;
    Recording recording_ = recordingOf(DeviceType::plate);
};

// A reply cut short or later than the client waits, then the coach's edits and the retry: the
// one stored record becomes the recording as the retry carries it.
TEST_F(LostReplyTest, TheRetryStoresTheCoachsEditsInTheOneRecord) {
    struct Case {
        const char* name;
        QJsonObject fault;
        std::chrono::seconds late;
    };
    const Case cases[] = {
        {"cut short", QJsonObject{{"path", "save_recording"}, {"action", "truncate"}, {"times", 1}},
         std::chrono::seconds(0)},
        {"later than the limit",
         QJsonObject{
             {"path", "save_recording"}, {"action", "pass"}, {"delay_ms", 61000}, {"times", 1}},
         std::chrono::seconds(1)},
    };
    int minute = 31;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextRecording(++minute);
        const QStringList firstPaths = loseTheReply(c.fault, c.late);
        ASSERT_EQ(firstPaths.size(), 3);
        const QStringList stored = recordings().recordingIds();
        edit();
        EXPECT_EQ(save(recording_, key_), "");
        EXPECT_EQ(recordings().recordingIds(), stored);
        expectTheEditsStored(stored.last(), firstPaths);
    }
    // Each recording has its own key: both are stored.
    EXPECT_EQ(recordings().recordingCount(), 2);
}

// The first attempt reaches the cloud only after the coach's retry with the edits was stored:
// the cloud keeps the retry's recording.
TEST_F(LostReplyTest, AFirstAttemptArrivingAfterTheRetryLeavesTheRetrysRecording) {
    rig_.cloud.addFault(QJsonObject{
        {"path", "save_recording"}, {"action", "pass"}, {"delay_ms", 90000}, {"times", 1}});
    test::RunningTask<void> firstAttempt(org().addNewRecording(recording_, key_));
    ASSERT_TRUE(rig_.waitForRequests("save_recording", 1));
    clock_.advance(RecordingSaveFunction::answerTimeout);
    ASSERT_TRUE(firstAttempt.waitUntilDone());
    EXPECT_TRUE(failedAsLost(firstAttempt));
    EXPECT_EQ(recordings().recordingCount(), 0);

    edit();
    ASSERT_EQ(save(recording_, key_), "");
    ASSERT_EQ(recordings().recordingCount(), 1);
    const QString id = recordings().recordingIds().front();
    const QStringList retryPaths = storedPaths(id);

    // The first attempt is handled now.
    clock_.advance(30s);
    ASSERT_TRUE(test::waitUntil([&] { return rig_.requestsTo("save_recording") == 2; }));
    test::AccountRig::settle();
    EXPECT_EQ(recordings().recordingIds(), QStringList{id});
    const QJsonObject stored =
        QJsonDocument::fromJson(recordings().recording(id)->recording).object();
    EXPECT_EQ(stored["comment"].toString(), "second");
    EXPECT_EQ(storedPaths(id), retryPaths);
    EXPECT_EQ(recordings().filesOf(id).size(), 2);
    // The files only the first attempt named (its second and third jump) were never stored.
    const QString folder = QString::fromLatin1(kAthleteFolder) + "single_jumps_raw_data/";
    for (const char* name : {"2024_05_17-09_31_10_1.csv", "2024_05_17-09_31_20_2.csv"})
        EXPECT_FALSE(recordings().object(folder + name).has_value()) << name;
}

// The coach picks another athlete before retrying: the cloud keeps the recording where it is,
// stores no second copy, and the failure names the athlete the recording is saved to.
TEST_F(LostReplyTest, ARetryToAnotherAthleteStoresNothingAndNamesTheFirstAthlete) {
    loseTheReply(QJsonObject{{"path", "save_recording"}, {"action", "truncate"}, {"times", 1}},
                 std::chrono::seconds(0));
    Recording toBen = recording_;
    toBen.athleteId = "a-2";
    ++key_.attempt;
    test::RunningTask<void> retry(org().addNewRecording(toBen, key_));
    ASSERT_TRUE(retry.waitUntilDone());
    ASSERT_TRUE(retry.failed());
    try {
        retry.value();
    } catch (const RecordingSavedElsewhere& e) {
        EXPECT_EQ(e.athleteId, "a-1");
        EXPECT_EQ(e.athleteName, "Ada Athlete");
        EXPECT_EQ(e.organisationId, "org-a");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "another failure: " << e.what();
    }
    EXPECT_EQ(recordings().recordingCount(), 1);
    EXPECT_EQ(recordings().recording(recordings().recordingIds().front())->athlete, "a-1");
    EXPECT_FALSE(toBen.jumpAnalysis->jumps[0]->pathToRawCsv.has_value());
    EXPECT_FALSE(org().isSaving());
    // Back to the first athlete, the retry confirms the save.
    ++key_.attempt;
    EXPECT_EQ(save(recording_, key_), "");
    EXPECT_EQ(recordings().recordingCount(), 1);
}

// Two users whose saves carry the same key each store a record of their own; neither save is
// told of the other.
TEST_F(CloudSaveTest, TwoUsersWithTheSameKeyEachStoreTheirOwnRecord) {
    const RecordingSaveKey key = newKey();
    struct User {
        const char* email;
        const char* password;
        const char* uid;
    };
    QStringList ids;
    for (const User& user : {User{"coach@alpha.example", "coach-pass", "u-coach"},
                             User{"owner@alpha.example", "owner-pass", "u-owner"}}) {
        SCOPED_TRACE(user.email);
        rig_.signOut();
        rig_.signIn(QString::fromLatin1(user.email), QString::fromLatin1(user.password));
        rig_.waitForOrganisation();
        Recording recording = recordingOf(DeviceType::plate);
        recording.comment = user.uid;
        recording.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
        recording.jumpAnalysis->jumps = {jumpAt(localDate(31, 0), 700)};
        EXPECT_EQ(save(recording, key), "");
        ASSERT_EQ(recordings().recordingCount(), ids.size() + 1);
        ids = recordings().recordingIds();
        const auto stored = recordings().recording(ids.last());
        EXPECT_EQ(stored->uid, user.uid);
        EXPECT_EQ(QJsonDocument::fromJson(stored->recording).object()["comment"].toString(),
                  user.uid);
    }
    EXPECT_EQ(QJsonDocument::fromJson(recordings().recording(ids.first())->recording)
                  .object()["comment"]
                  .toString(),
              "u-coach");
}

}  // namespace
}  // namespace vg
