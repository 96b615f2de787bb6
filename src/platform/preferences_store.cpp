/*
 * Loads a JSON object file into memory, answers typed reads from that object and writes it back
 * after changes. Every setter goes through set(), which changes the object and calls
 * scheduleSave(); that marks the store dirty and arms at most one delayed flush(). The dirty flag
 * ties the paths together: flush() does nothing without it, and only a successful write clears it.
 */
#include "platform/preferences_store.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

#include "core/debug_log.h"
#include "platform/small_file.h"
#include "platform/whole_file.h"

namespace vg {

namespace {

constexpr const char* kPreferencesStoreComponent = "PreferencesStore";

[[noreturn]] void wrongType(const QString& key, const char* wanted) {
    throw TypeError("The preference \"" + key.toStdString() + "\" is no " + wanted);
}

}  // namespace

std::unique_ptr<PreferencesStore> PreferencesStore::open(const QString& filePath, Clock& clock) {
    if (!QFileInfo::exists(filePath))
        return std::unique_ptr<PreferencesStore>(new PreferencesStore(filePath, {}, clock));
    QByteArray text;
    try {
        text = readSmallFile(filePath, largestFile);
    } catch (const SmallFileError& e) {
        throw PreferencesReadError(
            "Cannot read " + QDir::toNativeSeparators(filePath).toStdString() + ": " + e.what());
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw PreferencesFormatError("FormatException: " + error.errorString().toStdString() +
                                     " at offset " + std::to_string(error.offset) + " of " +
                                     QDir::toNativeSeparators(filePath).toStdString());
    if (!document.isObject())
        throw PreferencesFormatError(
            "FormatException: " + QDir::toNativeSeparators(filePath).toStdString() +
            " holds no JSON object");
    return std::unique_ptr<PreferencesStore>(
        new PreferencesStore(filePath, document.object(), clock));
}

std::unique_ptr<PreferencesStore> PreferencesStore::notKept(const QString& filePath, Clock& clock) {
    auto store = std::unique_ptr<PreferencesStore>(new PreferencesStore(filePath, {}, clock));
    // With this off, scheduleSave() returns before setting dirty_, so neither flush() nor the
    // destructor ever reaches the file.
    store->kept_ = false;
    return store;
}

PreferencesStore::PreferencesStore(QString filePath, QJsonObject values, Clock& clock)
    : filePath_(std::move(filePath)), values_(std::move(values)), clock_(clock) {}

PreferencesStore::~PreferencesStore() {
    // Changes still waiting for their delayed save are written here; a failure is only logged.
    if (dirty_)
        flush();
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
    const auto found = values_.constFind(key);
    if (found == values_.constEnd())
        return std::nullopt;
    if (!found->isBool())
        wrongType(key, "boolean");
    return found->toBool();
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
    const auto found = values_.constFind(key);
    if (found == values_.constEnd())
        return std::nullopt;
    const double number = found->toDouble();
    if (!found->isDouble() || std::trunc(number) != number || std::abs(number) > 9.007e15)
        wrongType(key, "integer");
    return static_cast<qint64>(number);
}

std::optional<QString> PreferencesStore::getString(const QString& key) const {
    const auto found = values_.constFind(key);
    if (found == values_.constEnd())
        return std::nullopt;
    if (!found->isString())
        wrongType(key, "text");
    return found->toString();
}

std::optional<QJsonArray> PreferencesStore::getListItems(const QString& key) const {
    const auto found = values_.constFind(key);
    if (found == values_.constEnd())
        return std::nullopt;
    return found->isArray() ? found->toArray() : QJsonArray{*found};
}

void PreferencesStore::setBool(const QString& key, bool value) {
    set(key, value);
}

void PreferencesStore::setInt(const QString& key, qint64 value) {
    set(key, static_cast<double>(value));
}

void PreferencesStore::setString(const QString& key, const QString& value) {
    set(key, value);
}

void PreferencesStore::setListItems(const QString& key, const QJsonArray& items) {
    set(key, items);
}

void PreferencesStore::remove(const QString& key) {
    // Removing an absent key changes nothing, so it must not cause a write.
    if (!values_.contains(key))
        return;
    values_.remove(key);
    scheduleSave();
}

void PreferencesStore::set(const QString& key, const QJsonValue& value) {
    values_.insert(key, value);
    scheduleSave();
}

void PreferencesStore::scheduleSave() {
    if (!kept_)
        return;
    dirty_ = true;
    // A save already waiting picks up this change too: changes at 0, 200 and 400 ms lead to one
    // write at 500 ms.
    if (saveScheduled_)
        return;
    saveScheduled_ = true;
    clock_.callAfter(saveDelay, this, [this] {
        // Reset before flush(), so that a change made by a slot of saved() can schedule the next
        // save.
        saveScheduled_ = false;
        // An explicit flush() may have written everything in the meantime.
        if (dirty_)
            flush();
    });
}

bool PreferencesStore::flush() {
    if (!dirty_)
        return true;
    const QFileInfo info(filePath_);
    // The folder is made first, as it may not exist yet; either step's failure text ends up in the
    // same log line.
    const std::optional<QString> failure =
        QDir().mkpath(info.absolutePath())
            ? writeWholeFile(filePath_, QJsonDocument(values_).toJson(QJsonDocument::Indented))
            : QStringLiteral("cannot make the folder");
    if (failure) {
        DebugLog::write(kPreferencesStoreComponent,
                        "Failed to write " + QDir::toNativeSeparators(filePath_).toStdString() +
                            ": " + failure->toStdString());
        // dirty_ stays set, so the next change, flush() or the destructor tries again.
        return false;
    }
    // Cleared before the signal: a slot that changes a preference sets it again, and that change
    // stays pending.
    dirty_ = false;
    emit saved();
    return true;
}

}  // namespace vg

#include "moc_preferences_store.cpp"
