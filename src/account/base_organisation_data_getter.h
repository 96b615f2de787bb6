#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "account/cloud_database.h"
#include "account/fetch_generation.h"
#include "account/list_session.h"
#include "core/errors.h"
#include "core/organisation_records.h"
#include "platform/clock.h"

namespace vg {

// One list of the active organisation (athletes, teams or exercises) read from the realtime
// database: listen() points it at a membership, fetches once and then every 30 s until it is
// cleared or pointed elsewhere. Fetches run on the UI thread and may overlap; each carries the
// generation it was started for, and the result of a fetch that is no longer current is
// dropped without touching the list or re-arming the poll. Of overlapping fetches, one that
// ends after a fetch started later has filled the list is dropped too: what it read is older.
//
// A read ended by the database's time limits (nothing received for a while) ends as a refused
// one does: the list is emptied, the failure is handed to the error callback, and the next poll
// fills it again; so a refresh waiting on it ends. A reply that keeps arriving is waited for. A
// read that fails otherwise (no token, no connection, a reply that is no JSON) leaves the list
// as it was. Either way the list counts as unread until a fetch is answered again, so that
// views tell "could not be loaded" from "none".
//
// changed() is emitted when the loaded flag turns true after a fetch, when listen() has no
// membership, on clearing, and when a fetch fails after an answer or the first answer after a
// failure comes; a poll that only changes the list does not emit it (views see it at their
// next rebuild, or after the organisation's refreshData()).
class BaseOrganisationDataGetter : public QObject {
    Q_OBJECT

  public:
    // The error callback: the error text, a context text and extra values.
    using ErrorCallback = std::function<void(const QString& error, const QString& context,
                                             const std::map<QString, QString>& extra)>;

    static constexpr std::chrono::seconds pollInterval{30};

    BaseOrganisationDataGetter(QString kind, CloudDatabase database, ListSession session,
                               ErrorCallback onError, Clock& clock, QObject* parent = nullptr);
    ~BaseOrganisationDataGetter() override;

    // Starts listing the membership's organisation (none: an empty, loaded list).
    QCoro::Task<> listen(std::optional<UserOrgMembership> membership);
    // One fetch now.
    QCoro::Task<> refresh();
    // Stops polling, empties the list, clears the loaded flag and notifies.
    void clearAndCancelListeners();
    // Hands an error to the error callback, when there is one.
    void notifyError(const QString& error, const QString& context,
                     const std::map<QString, QString>& extra = {}) const;

    const QString& kind() const { return kind_; }
    bool isLoaded() const { return loaded_; }
    // The last fetch could not read the list: it was refused (a status other than 200), was
    // ended by the database's time limits, found no token or connection, or got a reply that is
    // no JSON. The list is then empty (after a refusal or from the start) or still holds what
    // an earlier fetch read: what it lacks is for want of an answer, not of entries.
    bool lastFetchFailed() const { return failed_; }
    const std::optional<UserOrgMembership>& membership() const { return membership_; }
    bool isPolling() const { return pollTimer_ != nullptr; }

  signals:
    void changed();

  protected:
    // Rebuilds the list from a database snapshot; none after a failed fetch or for an
    // empty node.
    virtual void processSnapshot(const std::optional<nlohmann::ordered_json>& snapshot) = 0;
    // Rebuilds the list from one child record (single-child fetches).
    virtual void processChild(const std::string& id, const nlohmann::ordered_json& record);
    // Empties the list.
    virtual void clearList() = 0;
    // The one child to fetch instead of the whole kind (an athlete account's own athlete).
    virtual std::optional<QString> singleChildId() const { return std::nullopt; }

    void log(const QString& message) const;

    // Reads every (id, record) of a snapshot object with `read`; a record that is no object or
    // fails to read is logged as "Error parsing <what>: …" and skipped. Throws TypeError when
    // the snapshot is no object.
    template <typename Record, typename Read>
    std::vector<Record> readChildren(const nlohmann::ordered_json& snapshot, const char* what,
                                     Read read) const {
        if (!snapshot.is_object())
            throw TypeError(std::string("the ") + what + " records are not an object");
        std::vector<Record> records;
        for (const auto& [id, record] : snapshot.items()) {
            try {
                if (!record.is_object())
                    throw TypeError(std::string(what) + " " + id + " is not an object");
                records.push_back(read(id, record));
            } catch (const std::exception& e) {
                log(QStringLiteral("Error parsing %1: %2")
                        .arg(QLatin1String(what), QString::fromUtf8(e.what())));
            }
        }
        return records;
    }

  private:
    FetchGeneration currentGeneration() const;
    bool isCurrent(const FetchGeneration& generation) const;
    QCoro::Task<> fetchViaHttp();
    QCoro::Task<> fetchAllChildrenHttp(FetchGeneration generation, quint64 fetch, QString token);
    QCoro::Task<> fetchSingleChildHttp(FetchGeneration generation, quint64 fetch, QString token,
                                       QString id);
    // The database's reply to a read; one that ran out of time gives the status 0 with the
    // failure's text as its body, to be taken as any reply other than 200.
    QCoro::Task<HttpResponse> read(QStringList path, QString token) const;
    // Whether the outcome of the fetch numbered `fetch` may change the list: no fetch started
    // after it has changed it yet. Counts the outcome as taken.
    bool takeOutcome(quint64 fetch);
    // A fetch got a reply (answered: with the status 200); sets the loaded flag.
    void markAnswered(bool answered);
    // A fetch ended without a reply to read.
    void markUnread();
    void startPolling(const FetchGeneration& generation);

    QString kind_;
    CloudDatabase database_;
    ListSession session_;
    ErrorCallback onError_;
    Clock& clock_;
    std::optional<UserOrgMembership> membership_;
    bool loaded_ = false;
    bool failed_ = false;
    quint64 counter_ = 0;
    // The fetches started, and the number of the last one whose outcome changed the list.
    quint64 fetchesStarted_ = 0;
    quint64 lastOutcome_ = 0;
    std::unique_ptr<QObject> pollTimer_;
};

}  // namespace vg
