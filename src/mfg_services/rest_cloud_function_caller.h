#pragma once

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>
#include <chrono>
#include <string>

#include "mfg_services/cloud_function_caller.h"
#include "platform/http_client.h"
#include "platform/urls.h"

namespace vg {

class AuthProviderInterface;

// The cloud-function call over HTTPS: POST to Urls::getFunctionUrl(name) with the body
// {"data": data}, "Content-Type: application/json" and the signed-in user's identity token
// as bearer, fetched afresh for every call. The whole request, up to the complete reply, has
// 30 seconds on the HTTP client's clock; then it is aborted and the call fails.
//
// Replies: status 200 gives the "result" member (or the whole object), which must be an
// object, an HTML page fails with the "not deployed" text; 401 and 403 have fixed texts;
// other statuses give the reply's "error", "Request failed" or "Failed with HTTP <status>".
// Every failure after the token is logged as "REST API call failed: " + its text form and
// passed on unchanged. The token itself is never logged, only its length. A call still
// waiting when the caller is destroyed is aborted and fails with "Request cancelled": the
// process's network manager outlives the caller, and its reply must not reach a caller gone.
class RestCloudFunctionCaller final : public CloudFunctionCaller {
  public:
    static constexpr std::chrono::seconds requestTimeout{30};

    // How the two clients of the call pattern differ in their log lines.
    struct LogStyle {
        // Followed by the token's length and ")".
        std::string tokenLine = "Got auth token (length: ";
        // Whether the reply's body is logged ("Response body: …").
        bool logResponseBody = true;
    };
    // The serial-number service's lines, and the calibration service's.
    static LogStyle serialNumberLog() { return {}; }
    static LogStyle calibrationLog() { return {"Got auth token for calibration (length: ", false}; }

    // The session must outlive the caller.
    RestCloudFunctionCaller(Urls urls, AuthProviderInterface& auth, HttpClient http,
                            LogStyle log = serialNumberLog());

    QCoro::Task<nlohmann::ordered_json> callFunctionViaRest(std::string functionName,
                                                            nlohmann::ordered_json data) override;

    // A fresh identity token of the signed-in user. Fails with "User not authenticated" when
    // nobody is signed in (nothing is asked), and with "Authentication failed. Please try
    // logging in again." when the session gives none.
    QCoro::Task<QString> getIdToken();

    // The payload of a reply (status and body), or the failure it stands for.
    static nlohmann::ordered_json replyPayload(int statusCode, const QByteArray& body);

  private:
    QCoro::Task<nlohmann::ordered_json> post(QString url, QString token,
                                             nlohmann::ordered_json data);

    Urls urls_;
    AuthProviderInterface& auth_;
    HttpClient http_;
    LogStyle log_;
    // The owner of the requests in flight; last, so that they end while the rest still exists.
    QObject requests_;
};

}  // namespace vg
