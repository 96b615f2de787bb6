#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <chrono>
#include <optional>
#include <vector>

namespace vg::cloud {

// What a matching fault does to a request.
enum class FaultAction {
    respond,   // answer "status" with "body" instead of handling the request
    pass,      // handle the request as usual (with "delay_ms", a slow server)
    hang,      // never answer
    close,     // close the connection without an answer
    html,      // answer an HTML page with "status" (default 200)
    truncate,  // handle the request, then send only the first half of the body
};

// One rule: {"method": "GET", "path": "<regular expression over the encoded path>",
// "times": N, "action": "respond", "status": 503, "body": … (JSON value, or text),
// "delay_ms": 2000}. Every member is optional: no method or path matches every request, no
// times means every time, the action defaults to "respond" (503). The delay runs on the
// server's clock before the action.
struct FaultRule {
    QByteArray method;
    QRegularExpression path;
    int timesLeft = -1;  // -1: every time
    FaultAction action = FaultAction::respond;
    int status = 503;
    QByteArray body;
    QByteArray contentType;
    std::chrono::milliseconds delay{0};

    // Fails with CloudError for an unknown action or member value, a bad expression or a
    // status the HTTP server cannot write.
    static FaultRule fromJson(const QJsonObject& json);
};

// The fault rules in force, first added first matched; a rule with a count goes once used up.
class FaultInjector {
  public:
    void add(FaultRule rule) { rules_.push_back(std::move(rule)); }
    // A rule, or a list of rules.
    void addJson(const QJsonValue& json);
    void clear() { rules_.clear(); }
    bool isEmpty() const { return rules_.empty(); }

    // The rule for a request, counted as used.
    std::optional<FaultRule> take(const QByteArray& method, const QByteArray& encodedPath);

  private:
    std::vector<FaultRule> rules_;
};

}  // namespace vg::cloud
