#include "account/recording_save_function.h"

#include <QStringList>

#include "account/auth_provider_interface.h"
#include "account/cloud_function_request.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "platform/crash_report_sink.h"
#include "platform/owned_wait.h"

namespace vg {

namespace {

constexpr const char* kSaveFunctionName = "save_recording";

void logSaveLine(const QString& message) {
    DebugLog::write(message.toStdString());
}

// The text form of a reply's "error" value.
std::string saveErrorText(const nlohmann::ordered_json& error) {
    return error.is_string() ? error.get<std::string>() : error.dump();
}

bool saveFailureContains(const QString& text, std::initializer_list<const char*> parts,
                         Qt::CaseSensitivity sensitivity) {
    for (const char* part : parts) {
        if (text.contains(QLatin1String(part), sensitivity))
            return true;
    }
    return false;
}

// A refusal of a repeated save key that names where the first save went, the athlete also
// by name when the cloud gives it.
void throwIfSavedElsewhere(const nlohmann::ordered_json& body) {
    const auto details = body.find("details");
    if (details == body.end() || !details->is_object())
        return;
    const auto organisation = details->find("organisationId");
    const auto athlete = details->find("athleteId");
    if (organisation == details->end() || !organisation->is_string() || athlete == details->end() ||
        !athlete->is_string())
        return;
    const auto name = details->find("athleteName");
    const auto error = body.find("error");
    throw RecordingSavedElsewhere(
        error != body.end() ? saveErrorText(*error) : std::string("already-exists"),
        QString::fromStdString(organisation->get<std::string>()),
        QString::fromStdString(athlete->get<std::string>()),
        name != details->end() && name->is_string()
            ? QString::fromStdString(name->get<std::string>())
            : QString());
}

// A refusal of a file name that other recordings hold, with the names of its second they hold.
void throwIfNamesTaken(const nlohmann::ordered_json& body) {
    const auto details = body.find("details");
    if (details == body.end() || !details->is_object())
        return;
    const auto paths = details->find("takenPaths");
    if (paths == details->end() || !paths->is_array() || paths->empty())
        return;
    QStringList taken;
    for (const auto& path : *paths)
        if (path.is_string())
            taken << QString::fromStdString(path.get<std::string>());
    const auto error = body.find("error");
    throw RawFileNamesTaken(
        error != body.end() ? saveErrorText(*error) : std::string("already-exists"),
        std::move(taken));
}

// A refusal of a record that names a raw-data file the cloud does not hold for it.
void throwIfFileNotHeld(const std::string& error) {
    if (error.find("which the save neither carries nor holds for the recording") !=
        std::string::npos)
        throw SaveNamesFileNotHeld(error);
}

}  // namespace

std::optional<SaveRefusedForGood::Why> SaveRefusedForGood::in(const QString& failure) {
    if (failure.contains(QLatin1String("is a file of another recording")))
        return Why::fileOfAnotherRecording;
    if (failure.contains(QLatin1String("which the save neither carries nor holds")))
        return Why::fileNotHeld;
    return std::nullopt;
}

QString RecordingSaveFunction::userMessageFor(const QString& failure) {
    // The session's own failures ask for a new sign-in, as a refused token does.
    if (saveFailureContains(
            failure, {"Authentication failed", "User not authenticated", "Try logging in again"},
            Qt::CaseSensitive))
        return QStringLiteral("Authentication failed. Please log in again.");
    if (failure.contains(QLatin1String("unauthenticated")))
        return QStringLiteral("Authentication failed. Please log in again.");
    if (failure.contains(QLatin1String("permission-denied")))
        return QStringLiteral("Permission denied. Please check your account permissions.");
    if (failure.contains(QLatin1String("timeout"), Qt::CaseInsensitive))
        return QStringLiteral(
            "Connection timeout. Please check your internet connection and try again.");
    if (saveFailureContains(failure, {"permission", "denied"}, Qt::CaseInsensitive))
        return QStringLiteral("Permission denied. Please check your login and try again.");
    if (saveFailureContains(failure, {"network", "connection"}, Qt::CaseInsensitive))
        return QStringLiteral("Network error. Please check your internet connection.");
    return QStringLiteral("Failed to save data. Please try again or contact support.");
}

HttpRequest::UploadLimits RecordingSaveFunction::uploadLimits(qsizetype bodyBytes) {
    return {sendStallTimeout, answerTimeout,
            std::chrono::seconds(bodyBytes / slowestUplinkBytesPerSecond)};
}

QCoro::Task<QString> RecordingSaveFunction::saveRecordingViaCloudFunction(
    QString organisationId, QString athleteId, Recording recording,
    std::vector<RawDataUpload> files, RecordingSaveKey saveKey) const {
    return save(*this, std::move(organisationId), std::move(athleteId), std::move(recording),
                std::move(files), std::move(saveKey));
}

QCoro::Task<QString> RecordingSaveFunction::save(RecordingSaveFunction self, QString organisationId,
                                                 QString athleteId, Recording recording,
                                                 std::vector<RawDataUpload> files,
                                                 RecordingSaveKey saveKey) {
    QString failure;
    bool replyLost = false;
    try {
        nlohmann::ordered_json uploads = nlohmann::ordered_json::array();
        for (const RawDataUpload& file : files) {
            uploads.push_back({{"storagePath", file.storagePath.toStdString()},
                               {"data", file.data.toBase64().toStdString()}});
        }
        nlohmann::ordered_json data = {{"organisationId", organisationId.toStdString()},
                                       {"athleteId", athleteId.toStdString()},
                                       {"recording", recording.toJson()},
                                       {"rawDataFiles", std::move(uploads)},
                                       {"saveKey", saveKey.key.toStdString()},
                                       {"saveAttempt", saveKey.attempt}};
        QCoro::Task<nlohmann::ordered_json> calling =
            self.callFunctionViaRest(std::move(data), saveKey.userId);
        const nlohmann::ordered_json reply = co_await std::move(calling);
        const auto success = reply.is_object() ? reply.find("success") : reply.end();
        if (success != reply.end() && success->is_boolean() && success->get<bool>()) {
            const auto id = reply.find("recordingId");
            if (id == reply.end() || !id->is_string())
                throw SaveReplyLost("The reply has no recordingId");
            co_return QString::fromStdString(id->get<std::string>());
        }
        const auto error = reply.is_object() ? reply.find("error") : reply.end();
        throw std::runtime_error(error != reply.end() ? saveErrorText(*error)
                                                      : std::string("Unknown error"));
    } catch (const RecordingSavedElsewhere&) {
        // Not a fault: the recording is safe in the cloud, and the caller says where.
        throw;
    } catch (const SaveNamesFileNotHeld&) {
        // The caller's to cure by sending the files: nothing reaches the coach.
        throw;
    } catch (const RawFileNamesTaken&) {
        // The caller's to cure by naming the files anew.
        throw;
    } catch (const OwnerGone&) {
        // Ended on purpose before anything was sent: nothing to report, nobody to tell.
        throw;
    } catch (const SaveUserSignedOut&) {
        // Nothing was sent: no fault of the save, and the caller says why it ended.
        throw;
    } catch (const SaveReplyLost& e) {
        failure = QString::fromUtf8(e.what());
        replyLost = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The owner went while the call ran, and the request went with it: the save was ended on
    // purpose, which is no failure to report, nor one to tell the coach about.
    if (!self.owner_)
        throw OwnerGone();
    CrashReportSink::Report report;
    report.type = "Exception";
    report.message = failure.toStdString();
    report.context = {{"operation", "saveRecordingViaCloudFunction"},
                      {"organisationId", organisationId.toStdString()},
                      {"athleteId", athleteId.toStdString()},
                      {"deviceType", toString(recording.deviceType)},
                      {"fileCount", std::to_string(files.size())}};
    // Waiting for the report is the save's too: it ends with the owner.
    QCoro::Task<> reporting =
        whileOwned(self.owner_, self.crash_->reportAndWait(std::move(report)));
    co_await std::move(reporting);
    if (replyLost)
        throw SaveReplyLost(userMessageFor(failure).toStdString());
    if (const std::optional<SaveRefusedForGood::Why> why = SaveRefusedForGood::in(failure))
        throw SaveRefusedForGood(*why, failure.toStdString());
    throw std::runtime_error(userMessageFor(failure).toStdString());
}

QCoro::Task<QString> RecordingSaveFunction::getIdToken(AuthProviderInterface* auth,
                                                       QString userId) {
    if (auth->currentUser() == nullptr)
        throw std::runtime_error("User not authenticated");
    // Asked again once the token has come: the renewal it may wait for can take long, and the
    // user sign out and another sign in meanwhile.
    const auto throwUnlessTheSavesUser = [auth, &userId] {
        const AuthUser* user = auth->currentUser();
        if (!userId.isEmpty() && (user == nullptr || user->localId() != userId))
            throw SaveUserSignedOut(user != nullptr);
    };
    throwUnlessTheSavesUser();
    QString token;
    try {
        token = co_await auth->getIdToken();
    } catch (const std::exception&) {
        token.clear();
    }
    throwUnlessTheSavesUser();
    if (token.isEmpty())
        throw std::runtime_error("Try logging in again");
    co_return token;
}

QCoro::Task<nlohmann::ordered_json> RecordingSaveFunction::callFunctionViaRest(
    nlohmann::ordered_json data, QString userId) const {
    try {
        // The token may take a refresh of the session: the wait for it is the save's too.
        QCoro::Task<QString> fetching = whileOwned(owner_, getIdToken(auth_, std::move(userId)));
        const QString token = co_await std::move(fetching);
        const QString name = QString::fromLatin1(kSaveFunctionName);
        HttpRequest request =
            cloudFunctionRequest(urls_, name, data, token, overallTimeout, *owner_);
        request.upload = uploadLimits(request.body.size());
        logSaveLine(QStringLiteral("Calling Cloud Function via REST: ") + name);
        HttpResponse response;
        try {
            response = co_await http_.send(request);
        } catch (...) {
            if (const std::optional<std::string> lost = replyLostText(std::current_exception()))
                throw SaveReplyLost(*lost);
            throw;
        }
        logSaveLine(QStringLiteral("Response status: %1").arg(response.statusCode));
        if (response.statusCode == 200) {
            // A success whose reply cannot be read, e.g. cut short, may well have been stored.
            nlohmann::ordered_json result;
            try {
                result = cloudFunctionResult(response.body);
            } catch (const FormatError& e) {
                throw SaveReplyLost(e.what());
            }
            co_return result;
        }
        if (response.statusCode == 401)
            throw std::runtime_error("Authentication failed. Please log in again.");
        if (response.statusCode == 403)
            throw std::runtime_error("Permission denied.");
        nlohmann::ordered_json body;
        try {
            body = nlohmann::ordered_json::parse(response.body.constData(),
                                                 response.body.constData() + response.body.size());
        } catch (const nlohmann::json::exception&) {
            throw std::runtime_error("Failed with HTTP " + std::to_string(response.statusCode));
        }
        const auto error = body.is_object() ? body.find("error") : body.end();
        if (response.statusCode == 409) {
            throwIfSavedElsewhere(body);
            throwIfNamesTaken(body);
        }
        const std::string text =
            error != body.end() ? saveErrorText(*error) : std::string("Request failed");
        if (response.statusCode == 400)
            throwIfFileNotHeld(text);
        throw std::runtime_error(text);
    } catch (const std::exception& e) {
        logSaveLine(QStringLiteral("REST API call failed: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

}  // namespace vg
