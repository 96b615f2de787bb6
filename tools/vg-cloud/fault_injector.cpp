/*
 * Parses fault rules from JSON, keeps them in order and picks the one that applies to a request.
 * Rules enter through addJson, which checks each with FaultRule::fromJson and then stores it in
 * rules_. A request draws a rule through take or takeRequestRead, and both lead to takeFirst,
 * which scans rules_ from the front and uses up counted rules. Refusals leave as a CloudError
 * thrown by invalid.
 */
#include "vg-cloud/fault_injector.h"

#include <QHttpServerResponder>
#include <QJsonArray>
#include <QMetaEnum>
#include <map>

#include "vg-cloud/cloud_error.h"
#include "vg-cloud/json_text.h"

namespace vg::cloud {

namespace {

const std::map<QString, FaultAction> kActions{
    {QStringLiteral("respond"), FaultAction::respond},
    {QStringLiteral("pass"), FaultAction::pass},
    {QStringLiteral("hang"), FaultAction::hang},
    {QStringLiteral("close"), FaultAction::close},
    {QStringLiteral("html"), FaultAction::html},
    {QStringLiteral("truncate"), FaultAction::truncate},
    {QStringLiteral("slow"), FaultAction::slow},
    {QStringLiteral("stall"), FaultAction::stall},
    {QStringLiteral("slow_request"), FaultAction::slowRequest},
    {QStringLiteral("lose_reply"), FaultAction::loseReply},
};

[[noreturn]] void invalid(const QString& why) {
    throw CloudError(("invalid fault rule: " + why).toStdString());
}

// The enum's own key table decides: valueToKey gives null for a number that StatusCode does not
// name, so 503 passes and 299 fails.
bool isWritableStatus(int status) {
    const QMetaEnum codes = QMetaEnum::fromType<QHttpServerResponder::StatusCode>();
    return codes.valueToKey(status) != nullptr;
}

}  // namespace

FaultRule FaultRule::fromJson(const QJsonObject& json) {
    static const QStringList kMembers{"method", "path", "times",    "action",
                                      "status", "body", "delay_ms", "bytes_per_second"};
    // An unknown member is refused rather than ignored. A misspelt "time": 1 would otherwise leave
    // timesLeft at -1 and the rule in force for good.
    for (const QString& member : json.keys()) {
        if (!kMembers.contains(member)) {
            invalid(QStringLiteral("unknown member ") + member);
        }
    }
    FaultRule rule;
    rule.given = json;
    // Upper case because takeFirst compares the method byte for byte, so "get" still matches a GET
    // request. An absent method becomes empty, which takeFirst reads as any method.
    rule.method = json.value("method").toString().toUpper().toLatin1();
    // The expression is not anchored: "users" matches "/v1/users/7" too, and an absent path gives
    // an empty expression that matches everything.
    rule.path = QRegularExpression(json.value("path").toString());
    if (!rule.path.isValid()) {
        invalid(QStringLiteral("bad path expression: ") + rule.path.errorString());
    }
    if (json.contains("times")) {
        // toInt gives 0 for text or a fraction such as 2.5, so the one test below refuses wrong
        // kinds as well as numbers under 1.
        rule.timesLeft = json.value("times").toInt(0);
        if (rule.timesLeft < 1) {
            invalid(QStringLiteral("times must be a whole number of at least 1"));
        }
    }
    const QString action = json.value("action").toString(QStringLiteral("respond"));
    const auto found = kActions.find(action);
    if (found == kActions.end()) {
        invalid(QStringLiteral("unknown action ") + action);
    }
    rule.action = found->second;
    rule.status = json.value("status").toInt(rule.action == FaultAction::html ? 200 : 503);
    if (!isWritableStatus(rule.status)) {
        invalid(QStringLiteral("unknown status %1").arg(rule.status));
    }
    // An absent body is undefined, which differs from null: "body": null is sent as JSON, and only
    // a missing member gets the default error object.
    const QJsonValue body = json.value("body");
    if (body.isString()) {
        rule.body = body.toString().toUtf8();
        rule.contentType = "text/plain; charset=utf-8";
    } else if (!body.isUndefined()) {
        rule.body = jsonText(body);
        rule.contentType = "application/json; charset=utf-8";
    } else {
        rule.body = jsonText(QJsonObject{{"error", "Service unavailable"}});
        rule.contentType = "application/json; charset=utf-8";
    }
    const int delay = json.value("delay_ms").toInt(0);
    if (delay < 0) {
        invalid(QStringLiteral("delay_ms must not be negative"));
    }
    rule.delay = std::chrono::milliseconds(delay);
    // The test is for presence, so even a delay_ms of 0 is refused here.
    if (rule.action == FaultAction::slowRequest && json.contains("delay_ms")) {
        invalid(QStringLiteral("slow_request takes no delay_ms: the answer's rules delay it"));
    }
    if (rule.action == FaultAction::slow || rule.action == FaultAction::slowRequest) {
        rule.bytesPerSecond = json.value("bytes_per_second").toInt(0);
        if (rule.bytesPerSecond < 1) {
            invalid(action +
                    QStringLiteral(" needs bytes_per_second, a whole number of at least 1"));
        }
    } else if (json.contains("bytes_per_second")) {
        invalid(QStringLiteral("bytes_per_second belongs to the actions slow and slow_request"));
    }
    return rule;
}

QJsonObject FaultRule::toJson() const {
    QJsonObject json = given;
    // The remaining count replaces the given one: a rule given with "times": 3 and used once shows
    // 2. At -1 the given object had no "times" and stays as it is.
    if (timesLeft > 0) {
        json.insert("times", timesLeft);
    }
    return json;
}

QJsonArray FaultInjector::toJson() const {
    QJsonArray rules;
    for (const FaultRule& rule : rules_) {
        rules.append(rule.toJson());
    }
    return rules;
}

void FaultInjector::addJson(const QJsonValue& json) {
    std::vector<FaultRule> rules;
    if (json.isObject()) {
        rules.push_back(FaultRule::fromJson(json.toObject()));
    } else if (json.isArray()) {
        for (const QJsonValue& rule : json.toArray()) {
            if (!rule.isObject()) {
                invalid(QStringLiteral("a rule is a JSON object"));
            }
            rules.push_back(FaultRule::fromJson(rule.toObject()));
        }
    } else {
        invalid(QStringLiteral("give a rule or a list of rules"));
    }
    // All or nothing: a list with one bad rule adds none.
    for (FaultRule& rule : rules) {
        add(std::move(rule));
    }
}

std::optional<FaultRule> FaultInjector::take(const QByteArray& method,
                                             const QByteArray& encodedPath) {
    return takeFirst(method, encodedPath, false);
}

std::optional<FaultRule> FaultInjector::takeRequestRead(const QByteArray& method,
                                                        const QByteArray& encodedPath) {
    return takeFirst(method, encodedPath, true);
}

// The first rule that fits wins, and later ones are neither looked at nor counted.
std::optional<FaultRule> FaultInjector::takeFirst(const QByteArray& method,
                                                  const QByteArray& encodedPath, bool requestRead) {
    const QString path = QString::fromUtf8(encodedPath);
    for (auto rule = rules_.begin(); rule != rules_.end(); ++rule) {
        // Comparing the two booleans splits the rules into two groups. With requestRead false a
        // slow_request rule is skipped, with true all other rules are, so neither group hides or
        // uses up a rule of the other.
        if ((rule->action == FaultAction::slowRequest) != requestRead ||
            (!rule->method.isEmpty() && rule->method != method) ||
            !rule->path.match(path).hasMatch()) {
            continue;
        }
        // Copied before the count drops, because the erase below would destroy the element. The
        // copy therefore shows the count before this use.
        FaultRule matched = *rule;
        // A count of 2 drops to 1 and the rule stays; a count of 1 drops to 0 and the rule is
        // erased. The value -1 fails the first test and is never decremented. The erase
        // invalidates the iterator, so the loop must not go on after it.
        if (rule->timesLeft > 0 && --rule->timesLeft == 0) {
            rules_.erase(rule);
        }
        return matched;
    }
    return std::nullopt;
}

}  // namespace vg::cloud
