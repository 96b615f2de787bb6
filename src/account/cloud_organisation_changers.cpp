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
    return error.is_string() ? error.get<std::string>() : error.dump();
}

}  // namespace

QCoro::Task<> CloudOrganisationChangers::callFunctionViaRest(QString functionName,
                                                             nlohmann::ordered_json payload,
                                                             std::optional<QString> idToken) const {
    try {
        if (idToken && !payload.contains("firebaseToken"))
            payload["firebaseToken"] = idToken->toStdString();
        const HttpRequest request =
            cloudFunctionRequest(urls_, functionName, payload, idToken, callTimeout, *calls_);
        const HttpResponse response = co_await http_.send(request);
        if (response.statusCode != 200)
            throw std::runtime_error("HTTP " + std::to_string(response.statusCode) + ": " +
                                     response.body.toStdString());
        const nlohmann::ordered_json reply = cloudFunctionResult(response.body);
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
        throw;
    }
}

QCoro::Task<> CloudOrganisationChangers::callWithFixedFailure(QString functionName,
                                                              nlohmann::ordered_json payload,
                                                              std::optional<QString> idToken,
                                                              QString logPrefix,
                                                              std::string failureText) const {
    bool failed = false;
    try {
        co_await callFunctionViaRest(functionName, std::move(payload), std::move(idToken));
    } catch (const std::exception& e) {
        logChangerLine(logPrefix + QString::fromUtf8(e.what()));
        failed = true;
    }
    if (failed)
        throw std::runtime_error(failureText);
}

QCoro::Task<> CloudOrganisationChangers::addNewAthlete(QString organisationId,
                                                       std::vector<Team> teams, QString teamId,
                                                       QString name, AthleteInfo info,
                                                       std::optional<QString> idToken) {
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
    QString function = QStringLiteral("create_athlete");
    QString logPrefix = QStringLiteral("Error in addNewPlayer(): ");
    std::string failureText = kAthleteFailure;
    co_await callWithFixedFailure(std::move(function), std::move(payload), std::move(idToken),
                                  std::move(logPrefix), std::move(failureText));
}

QCoro::Task<> CloudOrganisationChangers::addNewTeam(QString organisationId, Team team,
                                                    std::optional<QString> idToken) {
    if (organisationId.isEmpty())
        throw std::runtime_error("Failed to create team. No organisationId provided.");
    const Date now = dateFromMillisecondsSinceEpoch(http_.clock().now().toMSecsSinceEpoch());
    nlohmann::ordered_json payload = {{"team", team.toJson(now)},
                                      {"organisationId", organisationId.toStdString()}};
    QString function = QStringLiteral("create_team");
    QString logPrefix = QStringLiteral("error in addNewTeam: ");
    std::string failureText = kTeamFailure;
    co_await callWithFixedFailure(std::move(function), std::move(payload), std::move(idToken),
                                  std::move(logPrefix), std::move(failureText));
}

QCoro::Task<> CloudOrganisationChangers::addExerciseFor(QString organisationId, Exercise exercise,
                                                        DeviceType deviceType,
                                                        std::optional<QString> idToken) {
    nlohmann::ordered_json payload = {{"organisationId", organisationId.toStdString()},
                                      {"exercise", exercise.toJson()},
                                      {"deviceType", toJson(deviceType)}};
    QString function = QStringLiteral("create_exercise");
    QString logPrefix = QStringLiteral("Error in addExerciseFor: ");
    std::string failureText = kExerciseFailure;
    co_await callWithFixedFailure(std::move(function), std::move(payload), std::move(idToken),
                                  std::move(logPrefix), std::move(failureText));
}

}  // namespace vg
