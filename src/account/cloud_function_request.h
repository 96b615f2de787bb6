#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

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

// Whether a broken connection came before the request could reach the cloud: it was refused,
// its host or proxy not found, its secure handshake failed, or it was not made within the
// connect limit (whose text the HTTP client words itself). Any other break may have come after
// the cloud had the whole request, and acted on it.
bool neverDelivered(const HttpNetworkError& error);

// The value a function answered: "result" when the reply object has it (and it is not null),
// otherwise the whole reply. Throws FormatError when the body is not JSON.
nlohmann::ordered_json cloudFunctionResult(const QByteArray& body);

}  // namespace vg
