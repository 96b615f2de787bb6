#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "account/base_organisation_data_getter.h"
#include "account/cloud_database.h"
#include "account/fetch_generation.h"
#include "account/read_under_way.h"
#include "account/sign_in_session.h"
#include "core/organisation_records.h"
#include "platform/clock.h"

namespace vg {

// The trial tag library of the active organisation ("tag_library"), sorted by name: loaded
// once per organisation, 2 s after it is set, and again on the user's request; never polled.
// It is read once at a time: the user's request while a load of the library is under way waits
// for that load and takes its outcome.
// The organisation provider points it at the active organisation and clears it. A load
// carries the generation it was started for: one overtaken by a newer load, a clearing or a
// change of user drops its result, and its request is aborted then. It follows the sign-in itself
// too: nobody signed in, no library is on its way, whether or not anyone said so. changed() follows
// every change of the state.
class TagsProvider : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::seconds loadDelay{2};

    // What the views of the library can show.
    enum class LibraryState {
        loading,    // a load is on its way
        signedOut,  // nobody is signed in: no library comes
        failed,     // the last load failed; the library keeps what it held
        loaded,
    };

    // `signIns` is the session behind `session`; both must outlive the provider.
    TagsProvider(CloudDatabase database, ListSession session, SignInSession& signIns, Clock& clock,
                 QObject* parent = nullptr);

    // The organisation provider's active organisation, for the user's refreshes.
    void setActiveOrganisation(std::function<QString()> activeOrganisation) {
        activeOrganisation_ = std::move(activeOrganisation);
    }

    const std::vector<TrialTag>& tags() const { return tags_; }
    // The enabled tags, in library order.
    std::vector<TrialTag> enabledTags() const;
    // Whether the tag controls show the tag to someone working in the organisation: it is an
    // enabled tag of the library held, and that library is the organisation's. A tag chosen in
    // another organisation, or kept while the library is on its way, is not.
    bool shows(const std::string& tagId, const QString& organisationId) const;
    bool isInitialized() const { return isInitialized_; }
    LibraryState libraryState() const;
    // The clock its loads wait on; the views of its tags turn their rings on it too.
    Clock& clock() const { return clock_; }
    bool isRefreshing() const { return isRefreshing_; }
    const QString& organisationId() const { return organisationId_; }
    bool isUserLoggedIn() const;

    // Loads the library of the organisation (unless it is the one held and loaded).
    QCoro::Task<> setOrganizationId(QString organisationId);
    // Reloads the library of the active organisation, or waits for a load of it under way;
    // ignored while one runs.
    QCoro::Task<> manualRefreshTagsHttp();
    // How a wait for an organisation's library ended.
    enum class LibraryWait {
        loaded,            // held and loaded: shows() judges tags for it
        failed,            // its load failed, and once more when loaded again
        organisationLeft,  // the library follows another organisation now
        signedOut,         // nobody is signed in any more
    };
    // Whether the library of the organisation is held, loaded, so that shows() can judge tags
    // for it: waits for a load of it under way, and loads it once more when it failed (or
    // none has started yet). Otherwise, why it cannot be had.
    QCoro::Task<LibraryWait> loadedLibraryOf(QString organisationId);
    // Empties the library and forgets the organisation; the library counts as loaded.
    void clearOrganization();
    // The organisation of the signed-in user could not be found out: no load starts until it
    // is. A library still waited for then counts as failed, so that the views say so.
    void organizationUnavailable();

  signals:
    void changed();

  private:
    // Loads that loadedLibraryOf waits for at most: the one under way, its own, and those
    // that overtake them.
    static constexpr int maxLibraryWaits = 4;

    // Loads the library of the organisation; the load is the one under way until it ends.
    QCoro::Task<> fetchTagsHttp(QString organisationId);
    // Loads through the load's own database (ReadUnderWay::carry).
    QCoro::Task<> loadTags(FetchGeneration generation, CloudDatabase database);
    // The load of the organisation's library under way for the current user, if any.
    std::shared_ptr<ReadUnderWay> loadUnderWay(const QString& organisationId) const;
    void parseTagsMap(const nlohmann::ordered_json& library);
    bool isCurrent(const FetchGeneration& generation) const;
    // Whether the user works in another organisation than this one now.
    bool organisationLeft(const QString& organisationId) const;
    QString userId() const;
    void followSignIn(bool signedIn);
    // Empties the library and marks it on its way, for a new organisation or user.
    void startLoading();

    CloudDatabase database_;
    ListSession session_;
    Clock& clock_;
    std::function<QString()> activeOrganisation_;
    std::vector<TrialTag> tags_;
    bool isInitialized_ = false;
    bool loadFailed_ = false;
    bool isRefreshing_ = false;
    QString organisationId_;
    quint64 counter_ = 0;
    // The latest load started.
    std::shared_ptr<ReadUnderWay> loading_;
};

}  // namespace vg
