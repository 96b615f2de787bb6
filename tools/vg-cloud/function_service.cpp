/*
 * Maps function names to member functions of two handler objects and runs the one a request names.
 * The constructor fills the table, and handle only reads it. A request passes the checks for name,
 * method, token and body in that order, and the first failure decides the reply. The chosen
 * function then returns JSON text, or throws FunctionError to refuse.
 */
#include "vg-cloud/function_service.h"

#include <QJsonObject>

#include "vg-cloud/authenticator.h"
#include "vg-cloud/organisation_functions.h"
#include "vg-cloud/registry_functions.h"

namespace vg::cloud {

FunctionService::FunctionService(const Authenticator& authenticator,
                                 OrganisationFunctions& organisation, RegistryFunctions& registry)
    : authenticator_(authenticator) {
    // The wrapper holds the target by reference, so organisation and registry must outlive this
    // service.
    const auto bind = [](auto& target, auto member) -> Function {
        return [&target, member](const FunctionCall& call) { return (target.*member)(call); };
    };
    functions_ = {
        {QStringLiteral("save_recording"),
         bind(organisation, &OrganisationFunctions::saveRecording)},
        {QStringLiteral("create_athlete"),
         bind(organisation, &OrganisationFunctions::createAthlete)},
        {QStringLiteral("create_team"), bind(organisation, &OrganisationFunctions::createTeam)},
        {QStringLiteral("create_exercise"),
         bind(organisation, &OrganisationFunctions::createExercise)},
        {QStringLiteral("get_serial_numbers"),
         bind(registry, &RegistryFunctions::getSerialNumbers)},
        {QStringLiteral("record_serial_number"),
         bind(registry, &RegistryFunctions::recordSerialNumber)},
        {QStringLiteral("get_device_calibration"),
         bind(registry, &RegistryFunctions::getDeviceCalibration)},
        {QStringLiteral("record_channel_calibration"),
         bind(registry, &RegistryFunctions::recordChannelCalibration)},
    };
}

Reply FunctionService::handle(const IncomingRequest& request, const QString& name) const {
    const auto function = functions_.find(name);
    if (function == functions_.end()) {
        return Reply::error(404, QStringLiteral("not-found: no function ") + name);
    }
    if (request.method != "POST") {
        return Reply::error(405, QStringLiteral("method-not-allowed: functions take POST"));
    }
    // The token is checked before the body is parsed, so an unauthenticated caller gets 401 even
    // when the body is malformed.
    const AuthCheck auth = authenticator_.check(Authenticator::bearerToken(request));
    if (!auth.caller) {
        return Reply::error(401,
                            QStringLiteral("unauthenticated: ") + QString::fromLatin1(auth.refusal))
            .withHeader("X-VG-Refusal", auth.refusal);
    }
    const std::optional<QJsonObject> body = parseJsonObject(request.body);
    if (!body) {
        return Reply::error(400, QStringLiteral("invalid-argument: the body is not a JSON object"));
    }
    // An absent "data" reads as undefined, which is no object, so it is refused here as well.
    if (!body->value("data").isObject()) {
        return Reply::error(400, QStringLiteral("invalid-argument: the body has no data object"));
    }
    try {
        // The result is pasted into the reply as it stands, so each function must return one
        // complete JSON value: [1,2] becomes {"result":[1,2]}.
        const QByteArray result =
            function->second({*auth.caller, body->value("data").toObject(), request.body});
        return Reply::jsonText(200, "{\"result\":" + result + "}");
    } catch (const FunctionError& error) {
        if (error.details.isEmpty()) {
            return Reply::error(error.status, error.message);
        }
        return Reply::json(error.status,
                           QJsonObject{{"error", error.message}, {"details", error.details}});
    }
}

}  // namespace vg::cloud
