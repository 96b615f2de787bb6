/*
 * Sends a named function's data to the cloud and turns the HTTP reply into a JSON payload or an
 * exception. callFunctionViaRest builds the URL, waits for getIdToken, then hands token and data
 * to post, which sends the request and lets the static replyPayload judge status and body. The
 * exception type carries meaning onward: FormatError stands for a status-200 reply with an
 * unusable body, which cloudMayHaveActed relies on.
 */
#include "mfg_services/rest_cloud_function_caller.h"

#include <QPointer>

#include "account/auth_provider_interface.h"
#include "account/cloud_function_request.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "platform/failure.h"

namespace vg {

namespace {

void restCallLog(const std::string& line) {
    DebugLog::write(line);
}

// Only the names go to the log, not the values: {"a":1,"b":2} gives "a, b". Data that is no object
// gives an empty string.
std::string restRequestKeys(const nlohmann::ordered_json& data) {
    std::string keys;
    if (!data.is_object())
        return keys;
    for (const auto& [key, value] : data.items()) {
        if (!keys.empty())
            keys += ", ";
        keys += key;
    }
    return keys;
}

// Valid JSON cannot start with '<', so testing the first byte after white space never misjudges a
// JSON body.
bool restBodyIsHtml(const QByteArray& body) {
    const QByteArray trimmed = body.trimmed();
    return trimmed.startsWith('<');
}

// With exceptions off, a syntax error comes back as a discarded value, which becomes nullopt; so
// does an empty body. The literal null does parse and is returned as a JSON null.
std::optional<nlohmann::ordered_json> restParsedBody(const QByteArray& body) {
    nlohmann::ordered_json parsed =
        nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size(), nullptr,
                                      /*allow_exceptions=*/false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

}  // namespace

// Once replyLostText has said no, the exception's type alone decides, so changing what
// replyPayload throws can change the answer here.
bool cloudMayHaveActed(const std::exception_ptr& failure) {
    if (replyLostText(failure))
        return true;
    try {
        std::rethrow_exception(failure);
    } catch (const FormatError&) {
        // A status-200 reply whose body could not be read: the function ran.
        return true;
    } catch (...) {
        return false;
    }
}

RestCloudFunctionCaller::RestCloudFunctionCaller(Urls urls, AuthProviderInterface& auth,
                                                 HttpClient http, LogStyle log)
    : urls_(std::move(urls)), auth_(auth), http_(std::move(http)), log_(std::move(log)) {}

QCoro::Task<QString> RestCloudFunctionCaller::getIdToken() {
    // Tested outside the try, so that this message is not replaced by the general one below.
    if (auth_.currentUser() == nullptr)
        throw Failure("User not authenticated");
    QString token;
    try {
        token = co_await auth_.getIdToken();
        // An empty token takes the same path as a failing provider: the catch logs the cause and
        // throws the general text.
        if (token.isEmpty())
            throw StateError("No ID token");
    } catch (...) {
        restCallLog("Error getting ID token: " + currentFailureText());
        throw Failure("Authentication failed. Please try logging in again.");
    }
    restCallLog(log_.tokenLine + std::to_string(token.size()) + ")");
    co_return token;
}

QCoro::Task<nlohmann::ordered_json> RestCloudFunctionCaller::callFunctionViaRest(
    std::string functionName, nlohmann::ordered_json data) {
    const QString url = urls_.getFunctionUrl(QString::fromStdString(functionName));
    // Its failures reach the caller as they are, without the call's failure line.
    QString token = co_await getIdToken();
    try {
        // Awaited inside the try, so that failures arriving after the suspension are logged too.
        QCoro::Task<nlohmann::ordered_json> posting = post(url, std::move(token), std::move(data));
        nlohmann::ordered_json payload = co_await std::move(posting);
        co_return payload;
    } catch (...) {
        restCallLog("REST API call failed: " + currentFailureText());
        throw;
    }
}

QCoro::Task<nlohmann::ordered_json> RestCloudFunctionCaller::post(QString url, QString token,
                                                                  nlohmann::ordered_json data) {
    restCallLog("Calling Cloud Function via REST: " + url.toStdString());
    restCallLog("Request data keys: " + restRequestKeys(data));

    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["data"] = std::move(data);
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(url);
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", "Bearer " + token.toUtf8()}};
    request.body = QByteArray::fromStdString(body.dump());
    request.timeout = requestTimeout;
    request.owner = &requests_;
    // Nothing of the caller is read once the reply is in: a cancelled call resumes while the
    // caller is being destroyed.
    const bool logResponseBody = log_.logResponseBody;
    const HttpResponse response = co_await http_.send(std::move(request));

    restCallLog("Response status: " + std::to_string(response.statusCode));
    if (logResponseBody)
        restCallLog("Response body: " + response.body.toStdString());
    co_return replyPayload(response.statusCode, response.body);
}

nlohmann::ordered_json RestCloudFunctionCaller::replyPayload(int statusCode,
                                                             const QByteArray& body) {
    if (statusCode == 200) {
        // Must come before parsing: an HTML page would otherwise end as the FormatError below,
        // which cloudMayHaveActed takes as proof that the function ran.
        if (restBodyIsHtml(body))
            throw Failure(
                "API returned HTML instead of JSON. Check if the Cloud Function is deployed.");
        std::optional<nlohmann::ordered_json> parsed = restParsedBody(body);
        if (!parsed)
            throw FormatError("The cloud function's reply is not JSON");
        nlohmann::ordered_json payload = std::move(*parsed);
        // {"result":{"a":1}} yields {"a":1} and {"a":1} passes as it is, while {"result":5} fails
        // the object check that follows. The copy is complete before payload, which holds its
        // source, is overwritten.
        if (payload.is_object() && payload.contains("result"))
            payload = nlohmann::ordered_json(payload["result"]);
        if (!payload.is_object())
            throw FormatError("The cloud function's reply is not a JSON object");
        return payload;
    }
    // 401 and 403 are settled before the body is parsed, so an error text in it is not shown.
    if (statusCode == 401)
        throw Failure("Authentication failed. Please log in again.");
    if (statusCode == 403)
        throw Failure("Permission denied. You may not have access to this function.");
    const std::optional<nlohmann::ordered_json> parsed = restParsedBody(body);
    if (!parsed)
        throw Failure("Failed with HTTP " + std::to_string(statusCode));
    if (parsed->is_object()) {
        // A string error is used without its quotes, and any other value as JSON text:
        // {"error":{"code":7}} gives {"code":7}. A missing or null error gives the fixed text.
        const auto error = parsed->find("error");
        if (error == parsed->end() || error->is_null())
            throw Failure("Request failed");
        throw Failure(error->is_string() ? error->get<std::string>() : error->dump());
    }
    // JSON, but no object: nothing to read a message from.
    throw Failure("Failed with HTTP " + std::to_string(statusCode));
}

}  // namespace vg
