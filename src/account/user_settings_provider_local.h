#pragma once

#include "account/safe_shared_preferences.h"
#include "account/user_settings_provider.h"
#include "platform/initial_load.h"

namespace vg {

// The user settings kept in the preferences store. The constructor starts the initial load,
// which runs from the event loop; until it has finished the settings hold their defaults and
// isInitialized() is false. The load never fails towards its callers: a value it cannot read
// falls back to the defaults and clears this provider's keys (see load()).
class UserSettingsProviderLocal : public UserSettingsProvider {
    Q_OBJECT

  public:
    // Preference keys of these settings.
    static constexpr const char* hideBodyWeightKey = "hideBodyWeight";
    static constexpr const char* forceUnitKey = "_selectedForceUnit";
    static constexpr const char* jumpHeightUnitKey = "_selectedJumpHeightUnit";
    static constexpr const char* asymmetryFormulaKey = "asymmetryFormula";
    static constexpr const char* timestampFormatKey = "timestampFormat";
    static constexpr const char* excelSaveLocationKey = "lastUsedExcelSaveLocation";
    static constexpr const char* csvSaveLocationKey = "lastUsedCsvSaveLocation";
    static constexpr const char* deviceSettingsKey = "deviceSpecificPeakSettings";
    static constexpr const char* legacyIsometricModeKey = "isometricMode";
    static constexpr const char* pickerPreferencesKey = "pickerPreferences";
    // Older versions kept one flag for every jump type; read only, never written.
    static constexpr const char* legacyShowPhasesKey = "showPhases";

    explicit UserSettingsProviderLocal(SafeSharedPreferences& preferences,
                                       QObject* parent = nullptr);

    QCoro::Task<> ensureInitialized() override;
    bool isInitialized() const override { return initialLoad_.isFinished(); }

    ForceUnit selectedUnit() const override { return selectedUnit_; }
    DistanceUnit selectedJumpHeightUnit() const override { return selectedJumpHeightUnit_; }
    AsymmetryFormula asymmetryFormula() const override { return asymmetryFormula_; }
    RawDataTimestampFormat timestampFormat() const override { return timestampFormat_; }
    bool hideBodyWeight() const override { return hideBodyWeight_; }
    const std::optional<QString>& lastUsedExcelSaveLocation() const override {
        return lastUsedExcelSaveLocation_;
    }
    const std::optional<QString>& lastUsedCsvSaveLocation() const override {
        return lastUsedCsvSaveLocation_;
    }
    const DeviceSettingsMap& deviceSettings() const override { return deviceSettings_; }

    void updateSelectedUnit(ForceUnit unit) override;
    void updateSelectedJumpHeightUnit(DistanceUnit unit) override;
    void updateAsymmetryFormula(AsymmetryFormula formula) override;
    void updateTimestampFormat(RawDataTimestampFormat format) override;
    void setHideBodyWeight(bool hide) override;
    void updateLastUsedExcelSaveLocation(const QString& folder) override;
    void updateLastUsedCsvSaveLocation(const QString& folder) override;

    IsometricAnalysisSettings getIsometricSettingsForDevice(DeviceType type) override;
    void setIsometricSettingsForDevice(DeviceType type,
                                       const IsometricSettingsUpdate& update) override;

    const PickerPreferences& pickerPreferences() const override { return pickerPreferences_; }
    void setShowPhases(JumpType type, bool show) override;
    void setShowAnnotations(JumpType type, bool show) override;
    void setEnabledPhases(JumpType type, PickerKeySet phases) override;
    void setEnabledAnnotations(JumpType type, PickerKeySet annotations) override;

  private:
    void load();
    void readAll(PreferencesStore& store);
    void readDeviceSettings(PreferencesStore& store);
    static PickerPreferences loadPickerPreferences(PreferencesStore& store);
    void changePickerPreferences(JumpType type, const JumpTypePickerPreferences::Changes& changes);
    void takeFailurePath(const std::exception& error);
    void storeDeviceSettings(DeviceType type, const IsometricAnalysisSettings& settings);
    void writeDeviceSettings();
    // Stores through the preferences; a store that cannot be opened loses the write (logged).
    void write(const std::function<void(PreferencesStore&)>& change);

    SafeSharedPreferences& preferences_;

    ForceUnit selectedUnit_ = ForceUnit::kilogram;
    DistanceUnit selectedJumpHeightUnit_ = DistanceUnit::cm;
    AsymmetryFormula asymmetryFormula_ = AsymmetryFormula::signedSymmetryIndex;
    RawDataTimestampFormat timestampFormat_ = RawDataTimestampFormat::none;
    bool hideBodyWeight_ = false;
    std::optional<QString> lastUsedExcelSaveLocation_;
    std::optional<QString> lastUsedCsvSaveLocation_;
    DeviceSettingsMap deviceSettings_;
    PickerPreferences pickerPreferences_;
    InitialLoad initialLoad_;
};

}  // namespace vg
