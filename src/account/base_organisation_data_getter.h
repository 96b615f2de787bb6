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
#include "account/read_under_way.h"
#include "core/errors.h"
#include "core/organisation_records.h"
#include "platform/clock.h"

namespace vg {

// What may answer a refresh of a list.
enum class ListRefresh {
    // Any read of the list, one under way included: the user asks to see the list again.
    anyRead,
    // Only a read made after the call: the list has just been changed, and a read under way
    // may have missed that.
    newRead,
};

// One list of the active organisation (athletes, teams or exercises) read from the realtime
// database: listen() points it at a membership, reads it once and then polls it every 30 s until
// it is cleared or pointed elsewhere. Reads run on the UI thread, and a list is read once at a
// time: a poll that falls due while a read of the list is under way starts none (the first poll
// after that read's end reads again), and a refresh then waits for that read and takes its
// answer, unless it asks for a read made after it. On a slow link a second read would share the
// link with the first; once one read needs more than the poll interval, each new one would slow
// the others until none ended within the database's limits. Each read carries the generation it
// was started for, and the result of a read that is no longer current is dropped without
// touching the list or re-arming the poll; a new generation (another organisation or user)
// starts a read of its own at once and never waits for the former one's, which is aborted
// then, as it is on clearing: at most one read of the list is on the link.
//
// A read ended by the database's time limits (nothing received for 20 s, or 5 minutes in all)
// ends as a refused one does: the list is emptied, the failure is handed to the error callback,
// and a later poll fills it again; so a refresh waiting on it ends. A reply that keeps arriving
// is waited for up to that bound. A read that fails otherwise (no token, no connection, a reply
// that is no JSON) leaves the list as it was. Either way the list counts as unread until a read
// is answered again, so that views tell "could not be loaded" from "none".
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
    // Reads the list now; with a read of it under way, waits for that read and takes its
    // answer, or (ListRefresh::newRead) waits for it and then reads again.
    QCoro::Task<> refresh(ListRefresh answer = ListRefresh::anyRead);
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
    // The read of the list under way for that generation, if any.
    std::shared_ptr<ReadUnderWay> readUnderWay(const FetchGeneration& generation) const;
    // Reads the list, or waits for the read of it under way.
    QCoro::Task<> fetchViaHttp();
    // Reads the list through the read's own database (ReadUnderWay::carry).
    QCoro::Task<> readList(FetchGeneration generation, CloudDatabase database);
    QCoro::Task<> fetchAllChildrenHttp(FetchGeneration generation, CloudDatabase database,
                                       QString token);
    QCoro::Task<> fetchSingleChildHttp(FetchGeneration generation, CloudDatabase database,
                                       QString token, QString id);
    // The database's reply to a read; one that ran out of time gives the status 0 with the
    // failure's text as its body, to be taken as any reply other than 200.
    static QCoro::Task<HttpResponse> read(CloudDatabase database, QStringList path, QString token);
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
    // The latest read started; over, or of a former generation, it is none.
    std::shared_ptr<ReadUnderWay> reading_;
    std::unique_ptr<QObject> pollTimer_;
};

}  // namespace vg
