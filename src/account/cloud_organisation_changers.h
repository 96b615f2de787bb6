#pragma once

#include <QObject>
#include <chrono>
#include <memory>

#include "account/organisation_changers.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/urls.h"

namespace vg {

// The create calls as the cloud functions "create_athlete", "create_team" and
// "create_exercise". A call with a token also carries it as "firebaseToken" in its payload
// (the functions may read it there). Each call has 30 s as a whole on the client's clock; a
// reply counts only with status 200 and "success" true. Every failure is logged and ends as
// the call's fixed text ("Failed to create team. Please try again later...", …). The calls
// under way are its own: they are aborted when it is destroyed, and end with the fixed text.
class CloudOrganisationChangers final : public OrganisationChangers {
  public:
    static constexpr std::chrono::seconds callTimeout{30};

    CloudOrganisationChangers(Urls urls, HttpClient http) : urls_(std::move(urls)), http_(http) {}

    QCoro::Task<> addNewAthlete(QString organisationId, std::vector<Team> teams, QString teamId,
                                QString name, AthleteInfo info,
                                std::optional<QString> idToken) override;
    QCoro::Task<> addNewTeam(QString organisationId, Team team,
                             std::optional<QString> idToken) override;
    QCoro::Task<> addExerciseFor(QString organisationId, Exercise exercise, DeviceType deviceType,
                                 std::optional<QString> idToken) override;

  private:
    // Sends one call and checks its reply; throws on any failure.
    QCoro::Task<> callFunctionViaRest(QString functionName, nlohmann::ordered_json payload,
                                      std::optional<QString> idToken) const;
    // The call, its failure logged with the prefix and replaced by the fixed text.
    QCoro::Task<> callWithFixedFailure(QString functionName, nlohmann::ordered_json payload,
                                       std::optional<QString> idToken, QString logPrefix,
                                       std::string failureText) const;

    Urls urls_;
    HttpClient http_;
    // The owner of the calls under way; it goes first, while what they use is still there.
    std::unique_ptr<QObject> calls_ = std::make_unique<QObject>();
};

}  // namespace vg
