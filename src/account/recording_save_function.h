#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <chrono>
#include <nlohmann/json.hpp>
#include <vector>

#include "account/raw_data_uploads.h"
#include "core/recording.h"
#include "platform/http_client.h"
#include "platform/urls.h"

namespace vg {

class AuthProviderInterface;
class CrashReportSink;

// The cloud function "save_recording": the recording's JSON form and its raw-force files in
// one call, with the signed-in user's identity token, 60 s as a whole on the client's clock.
// A failure is reported to the crash-report service (waiting for the report) with the
// organisation, athlete, device kind and file count, and then thrown with a message for the
// user (userMessageFor). Request bodies are never logged: they hold the raw data and the
// athlete's record.
class RecordingSaveFunction {
  public:
    static constexpr std::chrono::seconds callTimeout{60};

    RecordingSaveFunction(AuthProviderInterface& auth, Urls urls, HttpClient http,
                          CrashReportSink& crash)
        : auth_(&auth), urls_(std::move(urls)), http_(http), crash_(&crash) {}

    // The new recording's id.
    QCoro::Task<QString> saveRecordingViaCloudFunction(QString organisationId, QString athleteId,
                                                       Recording recording,
                                                       std::vector<RawDataUpload> files) const;

    // The message shown for a failure's text; the first matching rule wins.
    static QString userMessageFor(const QString& failure);

  private:
    // Runs on its own copy of the function, so that it never depends on its caller's lifetime.
    static QCoro::Task<QString> save(RecordingSaveFunction self, QString organisationId,
                                     QString athleteId, Recording recording,
                                     std::vector<RawDataUpload> files);
    QCoro::Task<nlohmann::ordered_json> callFunctionViaRest(nlohmann::ordered_json data) const;
    QCoro::Task<QString> getIdToken() const;

    AuthProviderInterface* auth_;
    Urls urls_;
    HttpClient http_;
    CrashReportSink* crash_;
};

}  // namespace vg
