#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/http_client.h"
#include "platform/urls.h"

namespace vg {

// The POST of one HTTPS cloud function: the body {"data": payload} as JSON, with
// "Authorization: Bearer <token>" when a token is given, limited to `timeout` as a whole. The
// call is the owner's: it is aborted when the owner is destroyed first (HttpRequest::owner), so
// that none outlives what made it. The body may hold a token and personal data: callers never
// log it.
HttpRequest cloudFunctionRequest(const Urls& urls, const QString& functionName,
                                 const nlohmann::ordered_json& payload,
                                 const std::optional<QString>& idToken,
                                 std::chrono::milliseconds timeout, QObject& owner);

// The text of a failed send after which the cloud may have had the whole request and acted on
// it: no reply within the call's limit ("Request timeout: …"), or a connection broken after the
// request could have arrived. None for a break that came before the request could reach the
// cloud (refused, host or proxy not found, secure handshake failed, no connection within the
// connect limit), nor for any other failure.
std::optional<std::string> replyLostText(const std::exception_ptr& failure);

// The value a function answered: "result" when the reply object has it (and it is not null),
// otherwise the whole reply. Throws FormatError when the body is not JSON.
nlohmann::ordered_json cloudFunctionResult(const QByteArray& body);

}  // namespace vg
