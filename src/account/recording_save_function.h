#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "account/raw_data_uploads.h"
#include "account/recording_save_key.h"
#include "core/recording.h"
#include "platform/http_client.h"
#include "platform/urls.h"

namespace vg {

class AuthProviderInterface;
class CrashReportSink;

// The cloud already holds this save's recording, under another organisation or athlete than
// the save names: a repeat of a save whose reply was lost, after the destination was changed.
// Nothing was stored by the repeat. The text is the cloud's own; the athlete's name is the
// cloud's when it gave one (empty otherwise).
class RecordingSavedElsewhere : public std::runtime_error {
  public:
    RecordingSavedElsewhere(const std::string& text, QString organisationId, QString athleteId,
                            QString athleteName)
        : std::runtime_error(text),
          organisationId(std::move(organisationId)),
          athleteId(std::move(athleteId)),
          athleteName(std::move(athleteName)) {}

    QString organisationId;
    QString athleteId;
    QString athleteName;
};

// The cloud refused the save because its record names a raw-data file that the cloud does not
// hold for it: the client took the file for held after an attempt it could not be sure of.
// Nothing was stored; the same save sending its files again is stored. The text is the cloud's.
class SaveNamesFileNotHeld : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The cloud refused the save because a raw-data file it carries has the name of another
// recording's file (whose trial carries the same local second). Nothing was stored. `taken`
// lists the names of that second which other recordings hold, as the cloud gave them, so that
// the save sends those files again under names of their own. The text is the cloud's.
class RawFileNamesTaken : public std::runtime_error {
  public:
    RawFileNamesTaken(const std::string& text, QStringList taken)
        : std::runtime_error(text), taken(std::move(taken)) {}

    QStringList taken;
};

// The user who pressed Save is no longer the one signed in when the save would go out (signed
// out, or another user signed in while the save waited, e.g. for the renewal of the session's
// token): nothing was sent, so that no save is stored under another user's account.
class SaveUserSignedOut : public std::runtime_error {
  public:
    explicit SaveUserSignedOut(bool anotherUserSignedIn)
        : std::runtime_error(anotherUserSignedIn ? "Another user signed in before the save was sent"
                                                 : "The user signed out before the save was sent"),
          anotherUserSignedIn(anotherUserSignedIn) {}

    bool anotherUserSignedIn;
};

// The cloud refused the save for a reason that the same save sent again does not change: a
// raw-data file name of the recording is a file of another recording there, or the recording
// names a file the cloud does not hold for it, and the press's own cures (new names, every file
// sent) did not help. Nothing was stored. The text is the cloud's own.
class SaveRefusedForGood : public std::runtime_error {
  public:
    enum class Why { fileOfAnotherRecording, fileNotHeld };

    SaveRefusedForGood(Why why, const std::string& text) : std::runtime_error(text), why(why) {}

    // The refusal the cloud's text names, if it is one of these.
    static std::optional<Why> in(const QString& failure);

    Why why;
};

// The save went out but its reply was lost: cut short or unreadable, ended by one of the
// call's time limits, or the connection broke after the request could have reached the cloud.
// The cloud may have stored the recording; a retry with the same key stores it once. A body
// that stopped on its way ends so too: the coach's next step, a retry, is the same. The text
// is the message for the failure's cause (userMessageFor), as for any other failure.
class SaveReplyLost : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The cloud function "save_recording": the recording's JSON form and its raw-force files in
// one call, with the signed-in user's identity token, within the limits below on the
// client's clock. The call carries the save key of its recording and the attempt's number: the
// cloud stores one recording per key of its user, and a repeat replaces it with what the
// repeat carries (the coach's latest edits) and answers with its id, so that a retry after a
// lost or late reply saves nothing twice and loses no edit; a repeat that names another
// destination fails with RecordingSavedElsewhere. A reply that was lost fails with
// SaveReplyLost; a refusal its caller can cure with SaveNamesFileNotHeld or RawFileNamesTaken,
// unreported; one that another press cannot cure with SaveRefusedForGood; any other refusal the
// cloud answered with std::runtime_error. A failure is reported to the crash-report service
// (waiting for the report) with the organisation, athlete, device kind
// and file count, and then thrown with a message for the user (userMessageFor). Request bodies
// are never logged: they hold the raw data and the athlete's record.
//
// A save is its owner's: when the owner is destroyed first, the call is aborted and ends with
// OwnerGone, without a report: it was ended on purpose (the cloud may hold what the aborted
// call carried, as after a lost reply), and nobody waits for its outcome. While the token is
// fetched, nothing is sent and OwnerGone is thrown as the owner goes. A save goes out under the
// user of its key (RecordingSaveKey::userId) or not at all: when another user or nobody is signed
// in once the token has come, it fails with SaveUserSignedOut, without a report.
class RecordingSaveFunction {
  public:
    // A body of a long recording takes minutes over a slow uplink, so no limit counts the whole
    // exchange at the pace of a fast one. While the body is being sent, the call ends once no
    // more of it has gone for `sendStallTimeout`; once it has gone, the cloud's answer has
    // `answerTimeout`, counted at the earliest from when the body has arrived over an uplink of
    // `slowestUplinkBytesPerSecond` (the network may still hold much of the body when it has
    // taken it all). A 2-MB body is waited for until 160 s at least.
    static constexpr std::chrono::seconds sendStallTimeout{20};
    static constexpr std::chrono::seconds answerTimeout{60};
    static constexpr qint64 slowestUplinkBytesPerSecond = 20'000;
    // A bound for an uplink slower than that or a server that keeps the call alive with a byte
    // now and then. The largest body of a 300-s recording (6.35 MB: one 290-s isometric hold)
    // needs 318 s at 20 kB/s and its answer 60 s more; ten minutes leave room for a link that
    // is slower than that for a while.
    static constexpr std::chrono::minutes overallTimeout{10};

    // The limits of a call whose body has that many bytes.
    static HttpRequest::UploadLimits uploadLimits(qsizetype bodyBytes);

    RecordingSaveFunction(AuthProviderInterface& auth, Urls urls, HttpClient http,
                          CrashReportSink& crash, QObject& owner)
        : auth_(&auth), urls_(std::move(urls)), http_(http), crash_(&crash), owner_(&owner) {}

    // The new recording's id, or the first one's for a repeated key.
    QCoro::Task<QString> saveRecordingViaCloudFunction(QString organisationId, QString athleteId,
                                                       Recording recording,
                                                       std::vector<RawDataUpload> files,
                                                       RecordingSaveKey saveKey) const;

    // The message shown for a failure's text; the first matching rule wins.
    static QString userMessageFor(const QString& failure);

  private:
    // Runs on its own copy of the function, so that it never depends on its caller's lifetime.
    static QCoro::Task<QString> save(RecordingSaveFunction self, QString organisationId,
                                     QString athleteId, Recording recording,
                                     std::vector<RawDataUpload> files, RecordingSaveKey saveKey);
    QCoro::Task<nlohmann::ordered_json> callFunctionViaRest(nlohmann::ordered_json data,
                                                            QString userId) const;
    // The token of the user (of whoever is signed in when empty). Holds nothing of the
    // function: the wait for it may outlive the save.
    static QCoro::Task<QString> getIdToken(AuthProviderInterface* auth, QString userId);

    AuthProviderInterface* auth_;
    Urls urls_;
    HttpClient http_;
    CrashReportSink* crash_;
    QPointer<QObject> owner_;
};

}  // namespace vg
