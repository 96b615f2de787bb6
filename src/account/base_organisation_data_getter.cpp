#include "account/base_organisation_data_getter.h"

#include <QPointer>

#include "core/debug_log.h"
#include "platform/run_detached.h"

namespace vg {

namespace {

// The decoded body of a 200 reply; none for the JSON null of a node that does not exist.
// Throws when the body is not JSON.
std::optional<nlohmann::ordered_json> decode(const QByteArray& body) {
    nlohmann::ordered_json json =
        nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size());
    if (json.is_null())
        return std::nullopt;
    return json;
}

}  // namespace

BaseOrganisationDataGetter::BaseOrganisationDataGetter(QString kind, CloudDatabase database,
                                                       ListSession session, ErrorCallback onError,
                                                       Clock& clock, QObject* parent)
    : QObject(parent),
      kind_(std::move(kind)),
      database_(std::move(database)),
      session_(std::move(session)),
      onError_(std::move(onError)),
      clock_(clock) {}

BaseOrganisationDataGetter::~BaseOrganisationDataGetter() = default;

void BaseOrganisationDataGetter::log(const QString& message) const {
    DebugLog::write(message.toStdString());
}

void BaseOrganisationDataGetter::processChild(const std::string&, const nlohmann::ordered_json&) {}

FetchGeneration BaseOrganisationDataGetter::currentGeneration() const {
    return {session_.userId ? session_.userId() : QString(),
            membership_ ? QString::fromStdString(membership_->orgId) : QString(), counter_};
}

bool BaseOrganisationDataGetter::isCurrent(const FetchGeneration& generation) const {
    return generation == currentGeneration();
}

void BaseOrganisationDataGetter::notifyError(const QString& error, const QString& context,
                                             const std::map<QString, QString>& extra) const {
    if (onError_)
        onError_(error, context, extra);
}

void BaseOrganisationDataGetter::markAnswered(bool answered) {
    const bool wasLoaded = loaded_;
    const bool wasFailed = failed_;
    loaded_ = true;
    failed_ = !answered;
    // A refused fetch has just emptied the list, and the first answer after one fills it
    // again: whoever holds a choice from the list or words its emptiness must hear of both, or
    // it would act on a list it believes unchanged.
    if (!wasLoaded || failed_ != wasFailed)
        emit changed();
}

void BaseOrganisationDataGetter::markUnread() {
    // The list and the loaded flag stay as they were; only the views' word for an empty list
    // changes, so they hear of it.
    if (failed_)
        return;
    failed_ = true;
    emit changed();
}

QCoro::Task<> BaseOrganisationDataGetter::listen(std::optional<UserOrgMembership> membership) {
    const QPointer<BaseOrganisationDataGetter> self(this);
    pollTimer_.reset();
    clearList();
    loaded_ = false;
    failed_ = false;
    ++counter_;
    membership_ = std::move(membership);
    ReadUnderWay::abandon(reading_);
    if (!membership_) {
        loaded_ = true;
        emit changed();
        co_return;
    }
    const FetchGeneration generation = currentGeneration();
    co_await fetchViaHttp();
    // Cleared or pointed elsewhere meanwhile: that listening has ended, no poll for it.
    if (!self || !isCurrent(generation))
        co_return;
    startPolling(generation);
}

QCoro::Task<> BaseOrganisationDataGetter::refresh(ListRefresh answer) {
    if (answer == ListRefresh::newRead) {
        if (const std::shared_ptr<ReadUnderWay> missed = readUnderWay(currentGeneration())) {
            const QPointer<BaseOrganisationDataGetter> self(this);
            Completion<bool> ended = missed->ended();
            co_await ended;
            if (!self)
                co_return;
        }
    }
    // A read started since (by another refresh after a change) answers it as well.
    co_await fetchViaHttp();
}

void BaseOrganisationDataGetter::clearAndCancelListeners() {
    pollTimer_.reset();
    clearList();
    loaded_ = false;
    failed_ = false;
    ++counter_;
    emit changed();
    ReadUnderWay::abandon(reading_);
}

void BaseOrganisationDataGetter::startPolling(const FetchGeneration& generation) {
    pollTimer_ = std::make_unique<QObject>();
    QObject* timer = pollTimer_.get();
    // Re-armed at each tick, so polls fall due every 30 s whatever a read takes; one that falls
    // due while the list is being read starts none.
    std::shared_ptr<std::function<void()>> tick = std::make_shared<std::function<void()>>();
    *tick = [this, timer, generation, weakTick = std::weak_ptr(tick)] {
        if (!isCurrent(generation))
            return;
        if (const auto next = weakTick.lock())
            clock_.callAfter(pollInterval, timer, [next] { (*next)(); });
        if (readUnderWay(generation))
            return;
        runDetached(fetchViaHttp(), "OrganisationLists", "Polling " + kind_.toStdString());
    };
    clock_.callAfter(pollInterval, timer, [tick] { (*tick)(); });
}

std::shared_ptr<ReadUnderWay> BaseOrganisationDataGetter::readUnderWay(
    const FetchGeneration& generation) const {
    if (reading_ && !reading_->isOver() && reading_->generation() == generation)
        return reading_;
    return nullptr;
}

QCoro::Task<> BaseOrganisationDataGetter::fetchViaHttp() {
    if (!membership_ || membership_->orgId.empty())
        co_return;
    const FetchGeneration generation = currentGeneration();
    if (const std::shared_ptr<ReadUnderWay> underWay = readUnderWay(generation)) {
        Completion<bool> ended = underWay->ended();
        co_await ended;
        co_return;
    }
    // Once its outcome is in place, whoever waits on it takes it, and a refresh that comes then
    // reads again.
    QCoro::Task<> reading =
        ReadUnderWay::carry(*this, reading_, generation, database_,
                            [this](FetchGeneration read, CloudDatabase database) {
                                return readList(std::move(read), std::move(database));
                            });
    co_await std::move(reading);
}

QCoro::Task<> BaseOrganisationDataGetter::readList(FetchGeneration generation,
                                                   CloudDatabase database) {
    const QPointer<BaseOrganisationDataGetter> self(this);
    QString failure;
    try {
        const QString token = co_await session_.idToken();
        if (!self || !isCurrent(generation) || token.isEmpty())
            co_return;
        if (const std::optional<QString> childId = singleChildId())
            co_await fetchSingleChildHttp(generation, database, token, *childId);
        else
            co_await fetchAllChildrenHttp(generation, database, token);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // A read abandoned for another generation fails as a cancelled one, and is dropped here.
    if (!self || failure.isEmpty() || !isCurrent(generation))
        co_return;
    log(QStringLiteral("Error fetching ") + kind_ + QStringLiteral(": ") + failure);
    // No token, no connection or a reply that is no JSON: the list could not be read.
    markUnread();
}

QCoro::Task<HttpResponse> BaseOrganisationDataGetter::read(CloudDatabase database, QStringList path,
                                                           QString token) {
    try {
        QCoro::Task<HttpResponse> reading = database.get(std::move(path), std::move(token));
        co_return co_await std::move(reading);
    } catch (const HttpTimeoutError& e) {
        // Not a network failure that leaves the list as it was: the list says it has no
        // answer, and whoever waits on the read (a refresh the user started) gets on.
        co_return HttpResponse{0, QByteArray(e.what())};
    }
}

QCoro::Task<> BaseOrganisationDataGetter::fetchAllChildrenHttp(FetchGeneration generation,
                                                               CloudDatabase database,
                                                               QString token) {
    const QPointer<BaseOrganisationDataGetter> self(this);
    const QString org = QString::fromStdString(membership_->orgId);
    const QStringList path{QStringLiteral("organisations"), org, kind_};
    QCoro::Task<HttpResponse> reading = read(std::move(database), path, token);
    const HttpResponse response = co_await std::move(reading);
    // A reply for an organisation or user no longer listed is dropped, error and all.
    if (!self || !isCurrent(generation))
        co_return;
    std::optional<nlohmann::ordered_json> snapshot;
    const bool answered = response.statusCode == 200;
    if (!answered) {
        notifyError(QStringLiteral("Failed to load all ") + kind_ + QStringLiteral(": ") +
                        QString::fromUtf8(response.body),
                    QStringLiteral("HTTP fetch all ") + kind_);
    } else {
        snapshot = decode(response.body);
    }
    try {
        processSnapshot(snapshot);
    } catch (const std::exception& e) {
        log(QStringLiteral("Error processing ") + kind_ + QStringLiteral(" snapshot: ") +
            QString::fromUtf8(e.what()));
        notifyError(QString::fromUtf8(e.what()), kind_ + QStringLiteral(" processSnapshot"));
    }
    markAnswered(answered);
}

QCoro::Task<> BaseOrganisationDataGetter::fetchSingleChildHttp(FetchGeneration generation,
                                                               CloudDatabase database,
                                                               QString token, QString id) {
    const QPointer<BaseOrganisationDataGetter> self(this);
    const QString org = QString::fromStdString(membership_->orgId);
    const QString description = QStringLiteral("single ") + kind_ + QLatin1Char(' ') + id;
    log(QStringLiteral("Fetching single ") + kind_ + QStringLiteral(": ") + id);
    const QStringList path{QStringLiteral("organisations"), org, kind_, id};
    QCoro::Task<HttpResponse> reading = read(std::move(database), path, token);
    const HttpResponse response = co_await std::move(reading);
    if (!self || !isCurrent(generation))
        co_return;
    std::optional<nlohmann::ordered_json> record;
    const bool answered = response.statusCode == 200;
    if (!answered) {
        notifyError(QStringLiteral("Failed to load ") + description + QStringLiteral(": ") +
                        QString::fromUtf8(response.body),
                    QStringLiteral("HTTP fetch ") + description);
    } else {
        record = decode(response.body);
    }
    if (!record) {
        log(kind_ + QStringLiteral(" not found: ") + id);
    } else {
        try {
            if (!record->is_object())
                throw TypeError("the " + kind_.toStdString() + " record is not an object");
            clearList();
            processChild(id.toStdString(), *record);
        } catch (const std::exception& e) {
            log(QStringLiteral("Error processing single ") + kind_ + QStringLiteral(" data: ") +
                QString::fromUtf8(e.what()));
            notifyError(QString::fromUtf8(e.what()),
                        QStringLiteral("single ") + kind_ + QStringLiteral(" processChild"),
                        {{QStringLiteral("childId"), id}});
        }
    }
    markAnswered(answered);
}

}  // namespace vg

#include "moc_base_organisation_data_getter.cpp"
