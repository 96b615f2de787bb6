/*
 * Holds one set of balance-test conditions in memory and mirrors it to the preferences as a line
 * of text. Each setter builds a complete new set from the current one with a single value swapped
 * and hands it to replace(), which stores, saves and signals in that order. Loading runs the other
 * way: fromStoredText() collects the recognised items into a JSON object and leaves the
 * construction to CopTestConditions::fromJson. Exceptions from the store or the parser end in the
 * debug log and do not reach the caller.
 */
#include "live/cop_conditions_manager.h"

#include <QStringList>
#include <nlohmann/json.hpp>

#include "account/safe_shared_preferences.h"
#include "core/debug_log.h"
#include "platform/preferences_store.h"

namespace vg {

namespace {

QString copConditionsFlagText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

CopConditionsManager::CopConditionsManager(SafeSharedPreferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences) {
    // Nothing can be connected to this object while it is being constructed, so the changed() of
    // this first load reaches nobody; users read conditions() instead.
    loadAllSettings();
}

void CopConditionsManager::chosenDurationSecs(std::int64_t seconds) {
    const CopTestConditions& c = conditions_;
    // The new set is complete before replace() assigns to conditions_, so reading the old values
    // through the reference c is sound.
    replace(CopTestConditions(seconds, c.eyesClosed(), c.unstableSurface(), c.hasSecondaryTask()));
}

void CopConditionsManager::eyesClosed(bool value) {
    const CopTestConditions& c = conditions_;
    replace(
        CopTestConditions(c.durationSeconds(), value, c.unstableSurface(), c.hasSecondaryTask()));
}

void CopConditionsManager::unstableSurface(bool value) {
    const CopTestConditions& c = conditions_;
    replace(CopTestConditions(c.durationSeconds(), c.eyesClosed(), value, c.hasSecondaryTask()));
}

void CopConditionsManager::hasSecondaryTask(bool value) {
    const CopTestConditions& c = conditions_;
    replace(CopTestConditions(c.durationSeconds(), c.eyesClosed(), c.unstableSurface(), value));
}

void CopConditionsManager::replace(const CopTestConditions& conditions) {
    // Memory comes first because saveTestConditions() writes conditions_ and receivers of
    // changed() read it. There is no comparison with the old set: setting the same value again
    // also saves and signals.
    conditions_ = conditions;
    saveTestConditions();
    emit changed();
}

void CopConditionsManager::loadAllSettings() {
    std::optional<QString> stored;
    try {
        stored = preferences_.getInstance().getString(QString::fromLatin1(preferencesKey));
    } catch (const std::exception& e) {
        DebugLog::write(std::string("Error loading CoP settings from preferences: ") + e.what());
        return;
    }
    if (stored) {
        try {
            // Parsing ends before the assignment, so an exception leaves the previous conditions
            // whole, and the signal below still goes out.
            conditions_ = fromStoredText(*stored);
        } catch (const std::exception& e) {
            DebugLog::write(std::string("Error parsing saved test conditions: ") + e.what());
        }
    }
    emit changed();
}

void CopConditionsManager::saveTestConditions() {
    try {
        preferences_.getInstance().setString(QString::fromLatin1(preferencesKey),
                                             toStoredText(conditions_));
    } catch (const std::exception& e) {
        DebugLog::write(std::string("Error saving test conditions to preferences: ") + e.what());
    }
}

QString CopConditionsManager::toStoredText(const CopTestConditions& conditions) {
    // Numbers and true/false contain neither ',' nor ':', the two separators the reader splits on,
    // so no value needs escaping.
    return QStringLiteral("duration_seconds:") + QString::number(conditions.durationSeconds()) +
           QStringLiteral(",eyes_closed:") + copConditionsFlagText(conditions.eyesClosed()) +
           QStringLiteral(",unstable_surface:") +
           copConditionsFlagText(conditions.unstableSurface()) +
           QStringLiteral(",has_secondary_task:") +
           copConditionsFlagText(conditions.hasSecondaryTask());
}

CopTestConditions CopConditionsManager::fromStoredText(const QString& text) {
    // "duration_seconds:30,eyes_closed:true" becomes an object with just these two keys; what the
    // absent ones turn into is up to fromJson. When a key occurs twice, the later item wins.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const QString& item : text.split(QLatin1Char(','))) {
        const QStringList parts = item.split(QLatin1Char(':'));
        if (parts.size() != 2)
            continue;
        const QString key = parts[0].trimmed();
        const QString value = parts[1].trimmed();
        if (key == QLatin1String("duration_seconds")) {
            bool ok = false;
            const qlonglong seconds = value.toLongLong(&ok);
            // A number too large for 64 bits also fails the conversion and takes the fallback.
            json["duration_seconds"] = ok ? static_cast<std::int64_t>(seconds) : std::int64_t{15};
        } else if (key == QLatin1String("eyes_closed") ||
                   key == QLatin1String("unstable_surface") ||
                   key == QLatin1String("has_secondary_task")) {
            // The comparison is case-sensitive: "True" and "1" both read as false.
            json[key.toStdString()] = value == QLatin1String("true");
        }
    }
    return CopTestConditions::fromJson(json);
}

}  // namespace vg

#include "moc_cop_conditions_manager.cpp"
