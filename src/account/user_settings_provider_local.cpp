/*
 * Holds the user's settings in memory and mirrors them in the preferences store. The constructor
 * queues load(), which fills the members through readAll() or, on an exception, goes through
 * takeFailurePath(); both ways end the initial load. After that each setter changes its member and
 * passes the new value to write(). The two units are also pushed into Metric, whose static state
 * must follow the members here. Device settings and picker choices are each stored as one JSON
 * text, so changing one entry rewrites the whole text.
 */
#include "account/user_settings_provider_local.h"

#include <array>

#include "core/debug_log.h"
#include "core/metric.h"

namespace vg {

namespace {

// The order in which the legacy isometric mode is spread over the device kinds.
constexpr std::array kDeviceTypes{DeviceType::groin, DeviceType::nordic, DeviceType::cable,
                                  DeviceType::plate, DeviceType::bleHub, DeviceType::notOurDevice};

}  // namespace

UserSettingsProviderLocal::UserSettingsProviderLocal(SafeSharedPreferences& preferences,
                                                     QObject* parent)
    : UserSettingsProvider(parent), preferences_(preferences) {
    // The load runs from the event loop, like every read of the store's owner; callers await
    // ensureInitialized() before they rely on the values.
    QMetaObject::invokeMethod(this, &UserSettingsProviderLocal::load, Qt::QueuedConnection);
}

QCoro::Task<> UserSettingsProviderLocal::ensureInitialized() {
    return initialLoad_.wait();
}

// ---- initial load ---------------------------------------------------------------------------

void UserSettingsProviderLocal::load() {
    // Once the load has finished, a further call must not put stored values over what the setters
    // have changed since.
    if (initialLoad_.isFinished())
        return;
    try {
        readAll(preferences_.getInstance());
    } catch (const std::exception& e) {
        takeFailurePath(e);
    }
    // Reached after a failure too, so whoever awaits ensureInitialized() is not left waiting
    // because the store could not be read.
    initialLoad_.finish([this] { emit changed(); });
}

// An exception thrown in here ends the reading at that key and reaches load(), which then calls
// takeFailurePath().
void UserSettingsProviderLocal::readAll(PreferencesStore& store) {
    hideBodyWeight_ = store.getBool(hideBodyWeightKey).value_or(false);
    pickerPreferences_ = loadPickerPreferences(store);
    // An absent key reads as "Kg". The parser has to understand what updateSelectedUnit() writes
    // with toString(), and the same holds for the jump height unit below.
    selectedUnit_ = forceUnitFromString(
        store.getString(forceUnitKey).value_or(QStringLiteral("Kg")).toStdString());
    selectedJumpHeightUnit_ = distanceUnitFromString(
        store.getString(jumpHeightUnitKey).value_or(QStringLiteral("cm")).toStdString());
    // Metric gets its units only after both have been read, so an exception in either read leaves
    // it untouched.
    Metric::setDistanceUnit(selectedJumpHeightUnit_);
    Metric::setForceUnit(selectedUnit_);
    // An absent key keeps the member's default; a name that is not recognised gives
    // signedSymmetryIndex, which is that same default.
    if (const auto formula = store.getString(asymmetryFormulaKey)) {
        asymmetryFormula_ = asymmetryFormulaFromName(formula->toStdString())
                                .value_or(AsymmetryFormula::signedSymmetryIndex);
    }
    if (const auto format = store.getString(timestampFormatKey)) {
        timestampFormat_ = rawDataTimestampFormatFromName(format->toStdString())
                               .value_or(RawDataTimestampFormat::utc);
    }
    // Stays absent while no folder was ever stored.
    lastUsedExcelSaveLocation_ = store.getString(excelSaveLocationKey);
    lastUsedCsvSaveLocation_ = store.getString(csvSaveLocationKey);
    readDeviceSettings(store);
    // Has to come after readDeviceSettings(): the old single mode counts only when no entry per
    // device kind was read. Any text but "advanced" means basic.
    if (store.contains(legacyIsometricModeKey) && deviceSettings_.empty()) {
        const IsometricMode mode =
            store.getString(legacyIsometricModeKey) == QLatin1String("advanced")
                ? IsometricMode::advanced
                : IsometricMode::basic;
        // Kept in memory only: the entries reach the store with the next write of the
        // device settings.
        for (DeviceType type : kDeviceTypes) {
            storeDeviceSettings(
                type, IsometricAnalysisSettings::forDevice(type).copyWith({.isometricMode = mode}));
        }
    }
}

// The current key wins; the old flag is looked at only without it, and with neither the
// preferences are default-constructed.
PickerPreferences UserSettingsProviderLocal::loadPickerPreferences(PreferencesStore& store) {
    if (const auto text = store.getString(pickerPreferencesKey))
        return PickerPreferences::fromJsonString(text->toStdString());
    if (const auto showPhases = store.getBool(legacyShowPhasesKey)) {
        // The one old flag becomes an entry per jump type (cmrj shares cmj's); the new key is
        // written with the next change.
        PickerPreferences preferences;
        for (JumpType type : {JumpType::cmj, JumpType::sj, JumpType::dj, JumpType::cmrj})
            preferences = preferences.withType(type, JumpTypePickerPreferences(*showPhases, true));
        return preferences;
    }
    return {};
}

void UserSettingsProviderLocal::readDeviceSettings(PreferencesStore& store) {
    const auto text = store.getString(deviceSettingsKey);
    if (!text)
        return;
    // Caught here and not in load(): a bad device text costs only the entries not yet read, while
    // an exception that got through would make takeFailurePath() remove every key of this
    // provider.
    try {
        const auto json = nlohmann::ordered_json::parse(text->toStdString());
        if (!json.is_object())
            throw TypeError("the device settings are no JSON object");
        // The member name decides the slot, whatever device kind the value itself carries;
        // getIsometricSettingsForDevice() settles a mismatch. Values that are no objects are
        // skipped, and of two names for the same kind the later one wins.
        for (const auto& [member, value] : json.items()) {
            if (value.is_object())
                storeDeviceSettings(deviceTypeFromString(member),
                                    IsometricAnalysisSettings::fromJson(value));
        }
    } catch (const std::exception& e) {
        // The entries read before the error stay.
        DebugLog::write(std::string("Error loading device-specific settings: ") + e.what());
    }
}

void UserSettingsProviderLocal::takeFailurePath(const std::exception& error) {
    DebugLog::write(std::string("Error loading shared preferences: ") + error.what());
    hideBodyWeight_ = false;
    pickerPreferences_ = {};
    selectedUnit_ = ForceUnit::kilogram;
    selectedJumpHeightUnit_ = DistanceUnit::cm;
    asymmetryFormula_ = AsymmetryFormula::signedSymmetryIndex;
    timestampFormat_ = RawDataTimestampFormat::none;
    // readAll() may have set Metric before it failed, so the units are pushed again to match the
    // members.
    Metric::setForceUnit(selectedUnit_);
    Metric::setDistanceUnit(selectedJumpHeightUnit_);
    // Only this provider's keys go, so the bad value cannot fail the next start; everything
    // else in the store (favourites, the session, other settings) stays.
    try {
        // Opening the store may be the very thing that failed, so this second try has its own
        // catch and nothing leaves this method.
        PreferencesStore& store = preferences_.getInstance();
        for (const char* key :
             {hideBodyWeightKey, pickerPreferencesKey, legacyShowPhasesKey, forceUnitKey,
              jumpHeightUnitKey, asymmetryFormulaKey, timestampFormatKey, excelSaveLocationKey,
              csvSaveLocationKey, deviceSettingsKey, legacyIsometricModeKey}) {
            store.remove(QLatin1String(key));
        }
        DebugLog::write("Cleared corrupted shared preferences");
    } catch (const std::exception& e) {
        DebugLog::write(std::string("Failed to clear preferences: ") + e.what());
    }
}

// ---- setters --------------------------------------------------------------------------------

void UserSettingsProviderLocal::write(const std::function<void(PreferencesStore&)>& change) {
    // Opening the store and changing it are both covered. After a failure the member keeps the new
    // value, so the setting holds until the program ends but is not there at the next start.
    try {
        change(preferences_.getInstance());
    } catch (const std::exception& e) {
        DebugLog::write(std::string("Failed to write a setting: ") + e.what());
    }
}

void UserSettingsProviderLocal::updateSelectedUnit(ForceUnit unit) {
    selectedUnit_ = unit;
    // Set before changed() goes out, so a listener that formats values at once already gets the
    // new unit.
    Metric::setForceUnit(unit);
    emit changed();
    write([unit](PreferencesStore& store) {
        store.setString(forceUnitKey, QString::fromStdString(toString(unit)));
    });
}

void UserSettingsProviderLocal::updateSelectedJumpHeightUnit(DistanceUnit unit) {
    selectedJumpHeightUnit_ = unit;
    // Before changed(), for the same reason as in updateSelectedUnit().
    Metric::setDistanceUnit(unit);
    emit changed();
    write([unit](PreferencesStore& store) {
        store.setString(jumpHeightUnitKey, QString::fromStdString(toString(unit)));
    });
}

void UserSettingsProviderLocal::updateAsymmetryFormula(AsymmetryFormula formula) {
    asymmetryFormula_ = formula;
    emit changed();
    write([formula](PreferencesStore& store) {
        // Stored by name; readAll() turns it back with asymmetryFormulaFromName(), so renaming a
        // formula makes stored values unrecognised.
        store.setString(asymmetryFormulaKey, QString::fromStdString(name(formula)));
    });
}

void UserSettingsProviderLocal::updateTimestampFormat(RawDataTimestampFormat format) {
    timestampFormat_ = format;
    emit changed();
    write([format](PreferencesStore& store) {
        store.setString(timestampFormatKey, QString::fromStdString(name(format)));
    });
}

void UserSettingsProviderLocal::setHideBodyWeight(bool hide) {
    hideBodyWeight_ = hide;
    emit changed();
    write([hide](PreferencesStore& store) { store.setBool(hideBodyWeightKey, hide); });
}

void UserSettingsProviderLocal::updateLastUsedExcelSaveLocation(const QString& folder) {
    // Unlike the display settings, the two save folders change without changed() being emitted.
    lastUsedExcelSaveLocation_ = folder;
    write([folder](PreferencesStore& store) { store.setString(excelSaveLocationKey, folder); });
}

void UserSettingsProviderLocal::updateLastUsedCsvSaveLocation(const QString& folder) {
    lastUsedCsvSaveLocation_ = folder;
    write([folder](PreferencesStore& store) { store.setString(csvSaveLocationKey, folder); });
}

// ---- isometric settings per device kind ------------------------------------------------------

void UserSettingsProviderLocal::storeDeviceSettings(DeviceType type,
                                                    const IsometricAnalysisSettings& settings) {
    // Replaces in place or appends, which keeps at most one entry per kind and the order in which
    // the kinds were first stored.
    for (auto& [storedType, stored] : deviceSettings_) {
        if (storedType == type) {
            stored = settings;
            return;
        }
    }
    deviceSettings_.emplace_back(type, settings);
}

void UserSettingsProviderLocal::writeDeviceSettings() {
    // Starts as an object, because a default-constructed JSON value would be written as null when
    // there are no entries, and readDeviceSettings() accepts only an object.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [type, settings] : deviceSettings_)
        json[toJson(type)] = settings.toJson();
    const QString text = QString::fromStdString(json.dump());
    write([text](PreferencesStore& store) { store.setString(deviceSettingsKey, text); });
}

IsometricAnalysisSettings UserSettingsProviderLocal::getIsometricSettingsForDevice(
    DeviceType type) {
    // A copy, so the repair below can change the stored entry without touching what is being
    // worked on.
    std::optional<IsometricAnalysisSettings> settings;
    for (const auto& [storedType, stored] : deviceSettings_) {
        if (storedType == type)
            settings = stored;
    }
    if (settings && settings->deviceType != type) {
        // Stored under the wrong kind (or without one): repaired for good.
        settings = settings->copyWith({.deviceType = type});
        storeDeviceSettings(type, *settings);
        writeDeviceSettings();
    }
    // The defaults are returned but not stored, so asking for a kind never set adds no entry.
    if (!settings)
        settings = IsometricAnalysisSettings::forDevice(type);
    // Only the returned copy is changed: a plate entry stored as basic comes back as advanced,
    // while the stored entry stays basic.
    if (type == DeviceType::plate && settings->isometricMode != IsometricMode::advanced)
        return settings->copyWith({.isometricMode = IsometricMode::advanced});
    return *settings;
}

void UserSettingsProviderLocal::setIsometricSettingsForDevice(
    DeviceType type, const IsometricSettingsUpdate& update) {
    // The update builds on what the getter returns, with its repair and the plate rule applied.
    // For a plate stored as basic, an update of only minFrcThres to 30 stores advanced and 30.
    const IsometricAnalysisSettings current = getIsometricSettingsForDevice(type);
    storeDeviceSettings(type,
                        current.copyWith({.isometricMode = update.isometricMode,
                                          .minFrcThres = update.minFrcThres,
                                          .bwPercentageThreshold = update.bwPercentageThreshold,
                                          .findBw = update.findBw}));
    writeDeviceSettings();
    // Queued, so listeners of settingsChanged() run after those of the changed() emitted directly
    // below. Here the write comes before both signals.
    QMetaObject::invokeMethod(this, &UserSettingsProvider::settingsChanged, Qt::QueuedConnection);
    emit changed();
}

// ---- graph picker choices ---------------------------------------------------------------------

void UserSettingsProviderLocal::changePickerPreferences(
    JumpType type, const JumpTypePickerPreferences::Changes& changes) {
    // withType() gives a new value that replaces the whole member; the setters below fill one
    // member of Changes each and leave the others unset.
    pickerPreferences_ =
        pickerPreferences_.withType(type, pickerPreferences_.forType(type).copyWith(changes));
    emit changed();
    // Taken after changed() has gone out, so the text also holds what a directly connected
    // listener changed meanwhile.
    const QString text = QString::fromStdString(pickerPreferences_.toJsonString());
    write([text](PreferencesStore& store) { store.setString(pickerPreferencesKey, text); });
}

void UserSettingsProviderLocal::setShowPhases(JumpType type, bool show) {
    changePickerPreferences(type, {.showPhases = show});
}

void UserSettingsProviderLocal::setShowAnnotations(JumpType type, bool show) {
    changePickerPreferences(type, {.showAnnotations = show});
}

void UserSettingsProviderLocal::setEnabledPhases(JumpType type, PickerKeySet phases) {
    changePickerPreferences(type, {.enabledPhases = std::move(phases)});
}

void UserSettingsProviderLocal::setEnabledAnnotations(JumpType type, PickerKeySet annotations) {
    changePickerPreferences(type, {.enabledAnnotations = std::move(annotations)});
}

}  // namespace vg

#include "moc_user_settings_provider_local.cpp"
