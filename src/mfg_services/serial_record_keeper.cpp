#include "mfg_services/serial_record_keeper.h"

#include <QDir>
#include <QJsonDocument>
#include <QUuid>
#include <algorithm>
#include <set>

#include "account/safe_shared_preferences.h"
#include "core/debug_log.h"
#include "mfg_services/serial_number_service.h"
#include "platform/failure.h"
#include "platform/serial_queue.h"
#include "platform/stored_list.h"

namespace vg {

namespace {

constexpr const char* kSerialRecordKeeperComponent = "SerialRecordKeeper";

void logSerialRecordKeeper(const std::string& line) {
    DebugLog::write(kSerialRecordKeeperComponent, line);
}

// Why a serial kept by an earlier run waits: its record was still being asked for.
constexpr const char* kClosedWhileRecording = "the application closed before its record was made";

// Whether the registry files serials under the type.
bool registryTakes(DeviceType type) {
    try {
        SerialNumberService::deviceTypeToString(type);
        return true;
    } catch (...) {
        return false;
    }
}

std::string newRecordKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

std::string toText(const SerialRecordKeeper::Waiting& waiting) {
    nlohmann::ordered_json entry;
    entry["serial_number"] = waiting.record.serial;
    entry["device_type"] = waiting.unknownType.value_or(toJson(waiting.record.type));
    entry["extra"] = waiting.record.extra;
    entry["failure"] = waiting.failure;
    entry["refused"] = waiting.refused;
    // Written once there is something to say: an entry never asked for stays as it was.
    if (!waiting.record.key.empty())
        entry["record_key"] = waiting.record.key;
    if (waiting.mayBeRecorded)
        entry["may_be_recorded"] = true;
    return entry.dump();
}

std::optional<SerialRecordKeeper::Waiting> fromText(const QString& text) {
    const nlohmann::ordered_json entry =
        nlohmann::ordered_json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!entry.is_object())
        return std::nullopt;
    const auto serial = entry.find("serial_number");
    const auto type = entry.find("device_type");
    if (serial == entry.end() || !serial->is_string() || serial->get<std::string>().empty() ||
        type == entry.end() || !type->is_string())
        return std::nullopt;
    SerialRecordKeeper::Waiting waiting;
    waiting.record.serial = serial->get<std::string>();
    const std::string typeText = type->get<std::string>();
    waiting.record.type = deviceTypeFromString(typeText);
    if (!registryTakes(waiting.record.type))
        waiting.unknownType = typeText;
    if (const auto extra = entry.find("extra"); extra != entry.end() && extra->is_object())
        waiting.record.extra = *extra;
    const auto failure = entry.find("failure");
    waiting.failure =
        failure != entry.end() && failure->is_string() && !failure->get<std::string>().empty()
            ? failure->get<std::string>()
            : std::string(kClosedWhileRecording);
    const auto refused = entry.find("refused");
    waiting.refused = refused != entry.end() && refused->is_boolean() && refused->get<bool>() &&
                      failure != entry.end();
    if (const auto key = entry.find("record_key"); key != entry.end() && key->is_string())
        waiting.record.key = key->get<std::string>();
    const auto mayBeRecorded = entry.find("may_be_recorded");
    waiting.mayBeRecorded = mayBeRecorded != entry.end() && mayBeRecorded->is_boolean() &&
                            mayBeRecorded->get<bool>() && !waiting.refused;
    return waiting;
}

// The waiting list in the preferences; a list left without an entry is removed.
StoredList<SerialRecordKeeper::Waiting> storedWaiting() {
    return StoredList<SerialRecordKeeper::Waiting>(
        QLatin1String(SerialRecordKeeper::preferencesKey), fromText,
        StoredList<SerialRecordKeeper::Waiting>::WhenEmpty::remove);
}

// An item of the stored list as the screens name it: a text as it is, anything else as JSON.
std::string itemText(const QJsonValue& item) {
    if (item.isString())
        return item.toString().toStdString();
    const QByteArray json = QJsonDocument(QJsonArray{item}).toJson(QJsonDocument::Compact);
    return json.mid(1, json.size() - 2).toStdString();
}

}  // namespace

// What a record in flight needs: it goes on when the keeper is gone.
struct SerialRecordKeeper::State {
    SerialNumberService& serials;
    SafeSharedPreferences& preferences;
    SerialRecordKeeper* owner = nullptr;
    std::vector<Waiting> waiting;
    // Items of the stored list this build cannot read: they stay in it as they were.
    QJsonArray unreadable;
    std::optional<StoreFailure> storeFailure;
    // The serials kept changed since they were last written (records made in one batch).
    bool unsaved = false;
    // One record asked for at a time, in the order asked.
    SerialQueue queue;
    // Refused serials kept by an earlier run, asked for once more by this one: the registry's
    // reason may have gone meanwhile.
    std::set<std::string> askOnceMore;

    std::vector<Waiting>::iterator find(std::string_view serial) {
        return std::find_if(waiting.begin(), waiting.end(),
                            [&](const Waiting& w) { return w.record.serial == serial; });
    }

    StoreFailure failure(StoreFailure::Kind kind) const {
        return {kind, QDir::toNativeSeparators(preferences.filePath()).toStdString()};
    }

    bool cannotRead() const {
        return storeFailure && storeFailure->kind == StoreFailure::Kind::unreadable;
    }

    // Each item on its own: one that cannot be read leaves the others, and stays as it is.
    void load() {
        PreferencesStore* store = nullptr;
        try {
            store = &preferences.getInstance();
        } catch (const std::exception& e) {
            logSerialRecordKeeper(std::string("Cannot read the serials waiting for a record: ") +
                                  e.what());
        }
        // A store that reads nothing from its file may hide serials in devices, and would lose
        // the ones written now with the application.
        if (store == nullptr || !store->isKept()) {
            storeFailure = failure(StoreFailure::Kind::unreadable);
            return;
        }
        std::optional<StoredItems<Waiting>> stored = storedWaiting().read(*store);
        if (!stored)
            return;
        waiting = std::move(stored->items);
        unreadable = std::move(stored->unreadable);
        for (const Waiting& entry : waiting)
            if (entry.refused && !entry.unknownType)
                askOnceMore.insert(entry.record.serial);
    }

    // Written at once: the serial is in a device, and a record lost with the application would
    // let the registry propose it again. A file that could not be read is not written over.
    void save() {
        unsaved = false;
        if (cannotRead())
            return;
        bool written = false;
        try {
            QStringList texts;
            for (const Waiting& entry : waiting)
                texts << QString::fromStdString(toText(entry));
            PreferencesStore& store = preferences.getInstance();
            storedWaiting().write(store, texts);
            written = store.flush();
        } catch (const std::exception& e) {
            logSerialRecordKeeper(std::string("Cannot keep the serials waiting for a record: ") +
                                  e.what());
        }
        const bool failedBefore = storeFailure.has_value();
        if (written)
            storeFailure.reset();
        else
            storeFailure = failure(StoreFailure::Kind::unwritable);
        if (failedBefore != storeFailure.has_value())
            notify();
    }

    void notify() {
        if (owner)
            emit owner->changed();
    }
};

SerialRecordKeeper::Record SerialRecordKeeper::recordOf(
    std::string serial, DeviceType type, const std::optional<std::string>& plateColor,
    const std::string& notes) {
    Record record{std::move(serial), type};
    if (type == DeviceType::plate && plateColor)
        record.extra["color_variant"] = *plateColor;
    if (!notes.empty())
        record.extra["notes"] = notes;
    return record;
}

std::string SerialRecordKeeper::refusedText(const std::string& serial, const std::string& reason) {
    return "Serial number " + serial + " was written but not recorded: " + reason;
}

SerialRecordKeeper::SerialRecordKeeper(SerialNumberService& serials,
                                       SafeSharedPreferences& preferences, QObject* parent)
    : QObject(parent), state_(std::make_shared<State>(State{serials, preferences, this})) {
    state_->load();
}

SerialRecordKeeper::~SerialRecordKeeper() {
    state_->owner = nullptr;
}

const std::vector<SerialRecordKeeper::Waiting>& SerialRecordKeeper::waiting() const {
    return state_->waiting;
}

bool SerialRecordKeeper::isWaiting(std::string_view serial) const {
    return state_->find(serial) != state_->waiting.end();
}

const std::optional<SerialRecordKeeper::StoreFailure>& SerialRecordKeeper::storeFailure() const {
    return state_->storeFailure;
}

std::vector<std::string> SerialRecordKeeper::unreadableEntries() const {
    std::vector<std::string> texts;
    for (const QJsonValue& item : state_->unreadable)
        texts.push_back(itemText(item));
    return texts;
}

QCoro::Task<SerialRecordKeeper::Result> SerialRecordKeeper::recordWritten(Record record) {
    std::shared_ptr<State> state = state_;
    // A type the registry files nothing under is refused before anything is asked.
    try {
        SerialNumberService::deviceTypeToString(record.type);
    } catch (...) {
        co_return Result{Outcome::refused, currentFailureText()};
    }
    const auto kept = state->find(record.serial);
    const bool retry = kept != state->waiting.end();
    // Asked for now: a refusal kept by an earlier run is not asked for once more.
    state->askOnceMore.erase(record.serial);
    // Every attempt at the serial's record carries the key of its first.
    if (retry) {
        record.key = kept->record.key.empty() ? newRecordKey() : kept->record.key;
        kept->record = record;
        kept->unknownType.reset();
    } else {
        record.key = newRecordKey();
        state->waiting.push_back(Waiting{record, {}});
    }
    state->save();
    // Written again (into the device that has it): worth asking, even after a refusal.
    co_return co_await attempt(state, std::move(record), retry, true, true);
}

QCoro::Task<bool> SerialRecordKeeper::recordWaiting() {
    std::shared_ptr<State> state = state_;
    if (state->storeFailure && state->storeFailure->kind == StoreFailure::Kind::unwritable)
        state->save();
    std::vector<std::pair<Record, bool>> records;
    for (const Waiting& entry : state->waiting) {
        // The registry cannot take it: asking would only fail again.
        if (entry.unknownType)
            continue;
        const bool askOnceMore = entry.refused && state->askOnceMore.erase(entry.record.serial);
        if (!entry.refused || askOnceMore)
            records.emplace_back(entry.record, askOnceMore);
    }
    // Written once for them all: a serial whose record is made stays in the file until then,
    // and asked for again after a restart, the registry's "already recorded" ends it.
    for (auto& [record, askRefused] : records)
        co_await attempt(state, std::move(record), true, askRefused, false);
    if (state->unsaved)
        state->save();
    co_return std::none_of(state->waiting.begin(), state->waiting.end(),
                           [](const Waiting& entry) { return entry.holdsBackProposals(); });
}

QCoro::Task<SerialRecordKeeper::Result> SerialRecordKeeper::attempt(std::shared_ptr<State> state,
                                                                    Record record, bool retry,
                                                                    bool askRefused, bool saveNow) {
    co_await state->queue.acquire();
    SerialQueue::Turn turn(state->queue);
    // Made (or refused) by an earlier turn meanwhile.
    const auto before = state->find(record.serial);
    if (before == state->waiting.end())
        co_return Result{Outcome::recorded, {}};
    if (before->refused && !askRefused)
        co_return Result{Outcome::refused, before->failure};
    // An entry kept by an earlier version has no key yet: its attempts from now on share one.
    if (before->record.key.empty())
        before->record.key = newRecordKey();
    record.key = before->record.key;
    Result result;
    // Whether the serial stays out of the registry after a refusal.
    bool leftOut = false;
    bool mayBeRecorded = false;
    try {
        // The registry answers this station's key with the record it made: the transport's own
        // resend, and every retry, of a record whose answer was lost are recorded.
        std::optional<std::string> key = record.key;
        co_await state->serials.recordSerialNumber(record.serial, record.type, record.extra,
                                                   std::move(key));
    } catch (const SerialRecordRefused& refused) {
        // Asked again for a serial this station wrote, "already recorded" is the record made by
        // an earlier attempt whose answer was lost: one sent by an earlier version, without the
        // key, or taken by a registry that keeps no keys.
        if (!(retry && refused.alreadyRecorded()))
            result = Result{Outcome::refused, failureText(refused)};
        leftOut = !refused.alreadyRecorded();
    } catch (...) {
        result = Result{Outcome::notRecorded, currentFailureText()};
        mayBeRecorded = cloudMayHaveActed(std::current_exception());
    }
    const auto kept = state->find(record.serial);
    bool keptChanged = false;
    if (kept != state->waiting.end()) {
        if (result.outcome == Outcome::notRecorded || leftOut) {
            keptChanged = kept->failure != result.failure || kept->refused != leftOut ||
                          kept->mayBeRecorded != mayBeRecorded;
            kept->failure = result.failure;
            kept->refused = leftOut;
            kept->mayBeRecorded = mayBeRecorded;
        } else {
            state->waiting.erase(kept);
            keptChanged = true;
        }
    }
    if (result.outcome == Outcome::refused)
        logSerialRecordKeeper("The registry refused the record of " + record.serial + ": " +
                              result.failure);
    // A retry that fails as the last one did changes nothing kept.
    if (keptChanged && saveNow)
        state->save();
    else if (keptChanged)
        state->unsaved = true;
    state->notify();
    if (state->owner)
        emit state->owner->recordEnded(record.serial, result);
    co_return result;
}

}  // namespace vg

#include "moc_serial_record_keeper.cpp"
