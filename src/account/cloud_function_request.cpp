/*
 * Builds the POST for a cloud function and interprets what comes back. The caller sends the
 * request itself, then gives a response body to cloudFunctionResult, or a caught exception to
 * replyLostText, which decides whether the cloud may already have acted. The payload travels under
 * "data" and the answer is looked for under "result".
 */
#include "account/cloud_function_request.h"

#include <QStringList>

#include "core/errors.h"

namespace vg {

HttpRequest cloudFunctionRequest(const Urls& urls, const QString& functionName,
                                 const nlohmann::ordered_json& payload,
                                 const std::optional<QString>& idToken,
                                 std::chrono::milliseconds timeout, QObject& owner) {
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(urls.getFunctionUrl(functionName));
    request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    if (idToken)
        request.headers.append(
            qMakePair(QByteArray("Authorization"), "Bearer " + idToken->toUtf8()));
    const nlohmann::ordered_json body = {{"data", payload}};
    request.body = QByteArray::fromStdString(body.dump());
    request.timeout = timeout;
    request.owner = &owner;
    return request;
}

namespace {

// The error names must match exactly, the connect-limit text only by its start. A name missing
// from the list counts as possibly delivered, so a doubtful case ends as an unknown outcome.
bool neverDelivered(const HttpNetworkError& error) {
    static const QStringList beforeSending{QStringLiteral("ConnectionRefusedError"),
                                           QStringLiteral("HostNotFoundError"),
                                           QStringLiteral("SslHandshakeFailedError"),
                                           QStringLiteral("ProxyConnectionRefusedError"),
                                           QStringLiteral("ProxyNotFoundError"),
                                           QStringLiteral("ProxyAuthenticationRequiredError"),
                                           QStringLiteral("NetworkSessionFailedError")};
    return beforeSending.contains(error.systemText()) ||
           error.systemText().startsWith(QLatin1String("no connection within"));
}

}  // namespace

std::optional<std::string> replyLostText(const std::exception_ptr& failure) {
    try {
        // Rethrowing is how the type inside the pointer is recovered; the pointer must not be
        // null.
        std::rethrow_exception(failure);
    } catch (const HttpTimeoutError& e) {
        // The save's message table knows a time-out by this word.
        return std::string("Request timeout: ") + e.what();
    } catch (const HttpNetworkError& e) {
        if (neverDelivered(e))
            return std::nullopt;
        return std::string(e.what());
    } catch (...) {
        return std::nullopt;
    }
}

nlohmann::ordered_json cloudFunctionResult(const QByteArray& body) {
    nlohmann::ordered_json reply;
    try {
        // Both ends are passed, so the body needs no terminator. An empty body is a parse error
        // too and ends as FormatError.
        reply = nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size());
    } catch (const nlohmann::json::exception&) {
        throw FormatError("The reply is not JSON");
    }
    if (reply.is_object()) {
        const auto result = reply.find("result");
        // {"result": 5} gives 5, while {"result": null} gives that whole object, and an array or a
        // plain value is returned as it is.
        if (result != reply.end() && !result->is_null())
            return *result;
    }
    return reply;
}

}  // namespace vg
