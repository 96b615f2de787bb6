#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <chrono>
#include <optional>
#include <vector>

namespace vg::cloud {

// What a matching fault does to a request.
enum class FaultAction {
    respond,      // answer "status" with "body" instead of handling the request
    pass,         // handle the request as usual (with "delay_ms", a slow server)
    hang,         // never answer
    close,        // close the connection without an answer
    html,         // answer an HTML page with "status" (default 200)
    truncate,     // handle the request, then send only the first half of the body
    slow,         // handle the request, then send the body at "bytes_per_second" (a slow link)
    stall,        // handle the request, send the headers and half the body, then nothing more
    slowRequest,  // read the request's body at "bytes_per_second" (a slow uplink)
    loseReply,    // handle the request, then close the connection before any byte of the answer
};

// One rule: {"method": "GET", "path": "<regular expression over the encoded path>",
// "times": N, "action": "respond", "status": 503, "body": … (JSON value, or text),
// "delay_ms": 2000}. Every member is optional: no method or path matches every request, no
// times means every time, the action defaults to "respond" (503). The delay runs on the
// server's clock before the action. "slow" and "slow_request" alone take, and need,
// "bytes_per_second": for "slow" the status line and headers go at once, then a piece of that
// many bytes of the body each second of the server's clock. A "slow_request" rule is matched
// among the slow_request rules alone, once a request's head has arrived, and used then: the
// body (of a declared length) is read at that pace, a piece each second, the first a second
// after the head; the request is then answered as the other rules say (as usual when none
// matches), so it takes no "delay_ms".
struct FaultRule {
    QByteArray method;
    QRegularExpression path;
    int timesLeft = -1;  // -1: every time
    FaultAction action = FaultAction::respond;
    int status = 503;
    QByteArray body;
    QByteArray contentType;
    std::chrono::milliseconds delay{0};
    int bytesPerSecond = 0;
    // The rule as it was given.
    QJsonObject given;

    // The rule as given, with "times" the uses it has left (none when it holds until cleared):
    // what, added again, stands for the rule as it is now.
    QJsonObject toJson() const;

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
    // The rules in force, first matched first, each as FaultRule::toJson gives it.
    QJsonArray toJson() const;

    // The rule for a request's answer (any but a slow_request rule), counted as used.
    std::optional<FaultRule> take(const QByteArray& method, const QByteArray& encodedPath);
    // The slow_request rule for a request whose head has arrived, counted as used.
    std::optional<FaultRule> takeRequestRead(const QByteArray& method,
                                             const QByteArray& encodedPath);

  private:
    std::optional<FaultRule> takeFirst(const QByteArray& method, const QByteArray& encodedPath,
                                       bool requestRead);

    std::vector<FaultRule> rules_;
};

}  // namespace vg::cloud
