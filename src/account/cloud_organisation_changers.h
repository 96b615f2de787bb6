#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

#include "account/organisation_changers.h"
#include "account/pending_create_keys.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/urls.h"

namespace vg {

// The create calls as the cloud functions "create_athlete", "create_team" and
// "create_exercise". A call with a token also carries it as "firebaseToken" in its payload
// (the functions may read it there), and every call carries its create's "createKey" beside
// the record (PendingCreateKeys), so that the cloud makes one record for a create however often
// it arrives. Each call has 30 s as a whole on the client's clock; a reply counts only with
// status 200 and "success" true. Every failure is logged; one after which the cloud may have
// made the record (a reply cut short, late or lost on a broken connection) ends as
// CreateOutcomeUnknown, any other as the call's fixed text ("Failed to create team. Please try
// again later...", …). The calls under way are its own: they are aborted when it is destroyed.
class CloudOrganisationChangers final : public OrganisationChangers {
  public:
    static constexpr std::chrono::seconds callTimeout{30};

    CloudOrganisationChangers(Urls urls, HttpClient http) : urls_(std::move(urls)), http_(http) {}

    QCoro::Task<> addNewAthlete(QString organisationId, std::vector<Team> teams, QString teamId,
                                QString name, AthleteInfo info, std::optional<QString> idToken,
                                QObject& form) override;
    QCoro::Task<> addNewTeam(QString organisationId, Team team, std::optional<QString> idToken,
                             QObject& form) override;
    QCoro::Task<> addExerciseFor(QString organisationId, Exercise exercise, DeviceType deviceType,
                                 std::optional<QString> idToken, QObject& form) override;

  private:
    // One create: its function, its payload and what it creates (the fields that tell one
    // create from another, PendingCreateKeys), and the words of its failure.
    struct Create {
        QString function;
        nlohmann::ordered_json payload;
        std::string what;
        QString logPrefix;
        std::string failureText;
        // The form that asked; gone, the create stays pending when made.
        QPointer<QObject> form;
    };

    // Sends one call and checks its reply; throws on any failure, CreateOutcomeUnknown when the
    // reply was lost.
    QCoro::Task<> callFunctionViaRest(QString functionName, nlohmann::ordered_json payload,
                                      std::optional<QString> idToken) const;
    // The create under its key, its failure logged with the prefix and replaced by the fixed
    // text unless its outcome is unknown.
    QCoro::Task<> create(Create create, std::optional<QString> idToken);

    Urls urls_;
    HttpClient http_;
    // The keys of the creates not yet confirmed.
    PendingCreateKeys keys_;
    // The owner of the calls under way; it goes first, while what they use is still there.
    std::unique_ptr<QObject> calls_ = std::make_unique<QObject>();
};

}  // namespace vg
