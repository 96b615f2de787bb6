/*
 * Turns the three create requests into cloud calls that can be repeated without making a second
 * record. Each public method builds a payload and a text that identifies the create, and passes
 * both to create(), which adds the key kept for that text. callFunctionViaRest then sends the call
 * and sorts its end into success, definite failure or unknown outcome. The key is confirmed only
 * after a success whose form still exists; otherwise it stays in keys_ for the next attempt.
 */
#include "account/cloud_organisation_changers.h"

#include <algorithm>

#include "account/cloud_function_request.h"
#include "core/debug_log.h"
#include "core/errors.h"

namespace vg {

namespace {

constexpr const char* kAthleteFailure = "Failed to upload player. Please try again later...";
constexpr const char* kTeamFailure = "Failed to create team. Please try again later...";
constexpr const char* kExerciseFailure = "Failed to create exercise. Please try again later...";

void logChangerLine(const QString& message) {
    DebugLog::write(message.toStdString());
}

// The text form of a reply's "error" value.
std::string changerErrorText(const nlohmann::ordered_json& error) {
    // A string is taken without its JSON quotes; any other value, such as {"code": 5}, becomes its
    // JSON text, since get<std::string>() would throw on it.
    return error.is_string() ? error.get<std::string>() : error.dump();
}

}  // namespace

QCoro::Task<> CloudOrganisationChangers::callFunctionViaRest(QString functionName,
                                                             nlohmann::ordered_json payload,
                                                             std::optional<QString> idToken) const {
    try {
        // The payload is this coroutine's own copy. The token enters it only here, after the
        // callers have made their identifying text, so a renewed token does not turn a repeated
        // create into a new one. A "firebaseToken" already present is kept.
        if (idToken && !payload.contains("firebaseToken"))
            payload["firebaseToken"] = idToken->toStdString();
        // The request is a local of the coroutine, so it stays alive while the send is suspended.
        // Its owner is calls_, which ties the call to this object and not to the form.
        const HttpRequest request =
            cloudFunctionRequest(urls_, functionName, payload, idToken, callTimeout, *calls_);
        HttpResponse response;
        try {
            response = co_await http_.send(request);
        } catch (...) {
            // current_exception() is only set inside the handler, so the question must be asked
            // here. A failure that came before delivery is rethrown unchanged and counts as
            // definite.
            if (const std::optional<std::string> lost = replyLostText(std::current_exception()))
                throw CreateOutcomeUnknown(*lost);
            throw;
        }
        // Any other status, even another 2xx such as 204, is a definite failure. The text with the
        // body goes to the log; create() gives the user the fixed text.
        if (response.statusCode != 200)
            throw std::runtime_error("HTTP " + std::to_string(response.statusCode) + ": " +
                                     response.body.toStdString());
        nlohmann::ordered_json reply;
        try {
            reply = cloudFunctionResult(response.body);
        } catch (const FormatError& e) {
            // A success whose reply cannot be read, e.g. cut short, may well have been made.
            throw CreateOutcomeUnknown(e.what());
        }
        // From here on the reply was readable, so errors are thrown outside the inner try and are
        // not turned into CreateOutcomeUnknown. A "success" of 1 or "true" is refused as well,
        // because only a JSON boolean counts.
        if (!reply.is_object())
            throw FormatError("The reply is not an object");
        const auto success = reply.find("success");
        if (success == reply.end() || !success->is_boolean())
            throw FormatError("The reply has no success flag");
        if (!success->get<bool>()) {
            // A refusal without a reason is still a refusal.
            const auto error = reply.find("error");
            throw std::runtime_error(error != reply.end() ? changerErrorText(*error)
                                                          : std::string("Not created"));
        }
    } catch (const std::exception& e) {
        logChangerLine(QStringLiteral("REST API call failed: ") + QString::fromUtf8(e.what()));
        // A bare throw keeps the exception's real type, which create() needs to tell an unknown
        // outcome from a definite failure.
        throw;
    }
}

QCoro::Task<> CloudOrganisationChangers::create(Create create, std::optional<QString> idToken) {
    // The key is looked up by what is created, not by the whole payload, so fields that differ
    // between attempts do not matter.
    const QString key = keys_.keyFor(create.what);
    create.payload["createKey"] = key.toStdString();
    // The handlers only record the outcome; the throws follow after them, so confirm() is reached
    // only when neither variable was set.
    std::optional<CreateOutcomeUnknown> unknown;
    bool failed = false;
    try {
        // The payload is moved away here. The code below may use only the other fields of create.
        co_await callFunctionViaRest(create.function, std::move(create.payload),
                                     std::move(idToken));
    } catch (const CreateOutcomeUnknown& e) {
        // This handler must stand before the one for std::exception, which would otherwise replace
        // the unknown outcome with the fixed failure text.
        logChangerLine(create.logPrefix + QString::fromUtf8(e.what()));
        unknown = e;
    } catch (const std::exception& e) {
        logChangerLine(create.logPrefix + QString::fromUtf8(e.what()));
        failed = true;
    }
    // The key stays after any failure: an earlier attempt of this create may have been made.
    if (unknown)
        throw *unknown;
    if (failed)
        throw std::runtime_error(create.failureText);
    // Made while nobody could be told (its form was closed during the call): the coach may add
    // it again, and that is this record.
    if (create.form)
        keys_.confirm(create.what, key);
}

QCoro::Task<> CloudOrganisationChangers::addNewAthlete(QString organisationId,
                                                       std::vector<Team> teams, QString teamId,
                                                       QString name, AthleteInfo info,
                                                       std::optional<QString> idToken,
                                                       QObject& form) {
    // The arguments are held by value because the coroutine can outlive the caller's expressions.
    // The form is a reference, so it is put into a QPointer before the first co_await and reads as
    // null once the form is destroyed.
    const std::string team = teamId.toStdString();
    const auto found = std::find_if(teams.begin(), teams.end(),
                                    [&](const Team& candidate) { return candidate.id == team; });
    if (found == teams.end()) {
        logChangerLine(QStringLiteral("Error in addNewPlayer(). No team found!"));
        throw std::runtime_error(kAthleteFailure);
    }
    AthleteMetadata athlete{std::string(), organisationId.toStdString(), found->id,
                            name.toStdString(), std::move(info)};
    nlohmann::ordered_json payload = {{"athlete", athlete.toJson()},
                                      {"organisationId", organisationId.toStdString()}};
    // The text must be taken before the payload is moved, and before create() adds the key.
    // ordered_json keeps the insertion order, so equal input gives equal text and finds the same
    // pending key; a changed name is another create.
    std::string what = payload.dump();
    Create athleteCreate{QStringLiteral("create_athlete"),
                         std::move(payload),
                         std::move(what),
                         QStringLiteral("Error in addNewPlayer(): "),
                         kAthleteFailure,
                         &form};
    co_await create(std::move(athleteCreate), std::move(idToken));
}

QCoro::Task<> CloudOrganisationChangers::addNewTeam(QString organisationId, Team team,
                                                    std::optional<QString> idToken, QObject& form) {
    // Checked before a key is taken or a call made. This text reaches the caller as it is, since
    // it does not pass through create().
    if (organisationId.isEmpty())
        throw std::runtime_error("Failed to create team. No organisationId provided.");
    // The time comes from the HTTP client's clock, the one that also measures the call's limit.
    const Date now = dateFromMillisecondsSinceEpoch(http_.clock().now().toMSecsSinceEpoch());
    nlohmann::ordered_json payload = {{"team", team.toJson(now)},
                                      {"organisationId", organisationId.toStdString()}};
    // The creation date is the press's, not the team's: a press again is the same team.
    std::string what = nlohmann::ordered_json{{"team", team.name},
                                              {"organisationId", organisationId.toStdString()}}
                           .dump();
    // Two presses a minute apart may differ in the payload's date, yet share the text of team name
    // and organisation, and so the key.
    Create teamCreate{QStringLiteral("create_team"),           std::move(payload), std::move(what),
                      QStringLiteral("error in addNewTeam: "), kTeamFailure,       &form};
    co_await create(std::move(teamCreate), std::move(idToken));
}

QCoro::Task<> CloudOrganisationChangers::addExerciseFor(QString organisationId, Exercise exercise,
                                                        DeviceType deviceType,
                                                        std::optional<QString> idToken,
                                                        QObject& form) {
    nlohmann::ordered_json payload = {{"organisationId", organisationId.toStdString()},
                                      {"exercise", exercise.toJson()},
                                      {"deviceType", toJson(deviceType)}};
    // The whole payload identifies the exercise: the same exercise for another device type is a
    // separate create, and so is one with any edited field that toJson() writes.
    std::string what = payload.dump();
    Create exerciseCreate{
        QStringLiteral("create_exercise"),           std::move(payload), std::move(what),
        QStringLiteral("Error in addExerciseFor: "), kExerciseFailure,   &form};
    co_await create(std::move(exerciseCreate), std::move(idToken));
}

}  // namespace vg
