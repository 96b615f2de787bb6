#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "account/picker_preferences.h"
#include "core/analysis_settings.h"
#include "core/device_type.h"
#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/shared_enums.h"

namespace vg {

// The isometric settings of one device kind, in the order they were first stored.
using DeviceSettingsMap = std::vector<std::pair<DeviceType, IsometricAnalysisSettings>>;

// What setIsometricSettingsForDevice changes; absent members keep their current value.
struct IsometricSettingsUpdate {
    std::optional<double> minFrcThres{};
    std::optional<double> bwPercentageThreshold{};
    std::optional<bool> findBw{};
    std::optional<IsometricMode> isometricMode{};
};

// The user's display and analysis settings, loaded once at start-up and written back on every
// change. Views observe changed(); setters change memory first, notify, then write.
class UserSettingsProvider : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // Completes once the initial load has finished (at once when it has).
    virtual QCoro::Task<> ensureInitialized() = 0;
    virtual bool isInitialized() const = 0;

    virtual ForceUnit selectedUnit() const = 0;
    virtual DistanceUnit selectedJumpHeightUnit() const = 0;
    virtual AsymmetryFormula asymmetryFormula() const = 0;
    virtual RawDataTimestampFormat timestampFormat() const = 0;
    virtual bool hideBodyWeight() const = 0;
    virtual const std::optional<QString>& lastUsedExcelSaveLocation() const = 0;
    virtual const std::optional<QString>& lastUsedCsvSaveLocation() const = 0;
    virtual const DeviceSettingsMap& deviceSettings() const = 0;

    virtual void updateSelectedUnit(ForceUnit unit) = 0;
    virtual void updateSelectedJumpHeightUnit(DistanceUnit unit) = 0;
    virtual void updateAsymmetryFormula(AsymmetryFormula formula) = 0;
    virtual void updateTimestampFormat(RawDataTimestampFormat format) = 0;
    virtual void setHideBodyWeight(bool hide) = 0;
    virtual void updateLastUsedExcelSaveLocation(const QString& folder) = 0;
    virtual void updateLastUsedCsvSaveLocation(const QString& folder) = 0;

    // The settings to analyse with for the device kind; a plate always analyses in advanced
    // mode. May repair (and write) an entry stored under the wrong device kind.
    virtual IsometricAnalysisSettings getIsometricSettingsForDevice(DeviceType type) = 0;
    virtual void setIsometricSettingsForDevice(DeviceType type,
                                               const IsometricSettingsUpdate& update) = 0;

    // The graph picker choices; each jump type reads and writes its own entry, and CMRJ the
    // entry of CMJ. A getter's set is absent while the user has never picked.
    virtual const PickerPreferences& pickerPreferences() const = 0;
    bool getShowPhases(JumpType type) const {
        return pickerPreferences().forType(type).showPhases();
    }
    bool getShowAnnotations(JumpType type) const {
        return pickerPreferences().forType(type).showAnnotations();
    }
    std::optional<PickerKeySet> getEnabledPhases(JumpType type) const {
        return pickerPreferences().forType(type).enabledPhases();
    }
    std::optional<PickerKeySet> getEnabledAnnotations(JumpType type) const {
        return pickerPreferences().forType(type).enabledAnnotations();
    }
    virtual void setShowPhases(JumpType type, bool show) = 0;
    virtual void setShowAnnotations(JumpType type, bool show) = 0;
    virtual void setEnabledPhases(JumpType type, PickerKeySet phases) = 0;
    virtual void setEnabledAnnotations(JumpType type, PickerKeySet annotations) = 0;

  signals:
    // Any setting changed (listeners of the provider).
    void changed();
    // One event per setIsometricSettingsForDevice, delivered later from the event loop.
    void settingsChanged();
};

}  // namespace vg
