#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "core/device_type.h"

class QTabWidget;

namespace vg {

class CalibrationService;
class Clock;
class DeviceManufacturingWorkflowProvider;
class NotApplicableLayer;
class ScanOutcomeLine;
class ReferencePlateCalibrationController;
class SerialPortEnumerator;

// The reference-plate screen with a controller of its own: the controller is made when the
// screen is first shown, starts looking for plates at once, and goes with the screen.
class ReferencePlateCalibrationHolder : public QWidget {
    Q_OBJECT

  public:
    ReferencePlateCalibrationHolder(const SerialPortEnumerator& ports,
                                    CalibrationService& calibration, Clock& clock,
                                    QWidget* parent = nullptr);
    ~ReferencePlateCalibrationHolder() override;

    // None until the screen was first shown.
    ReferencePlateCalibrationController* controller() const { return controller_.get(); }
    // The outcome of the last "Detect plates"; none until the screen was first shown.
    ScanOutcomeLine* detectOutcome() const { return detectOutcome_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    const SerialPortEnumerator& ports_;
    CalibrationService& calibration_;
    Clock& clock_;
    std::unique_ptr<ReferencePlateCalibrationController> controller_;
    ScanOutcomeLine* detectOutcome_ = nullptr;

    void showDetection();
};

// The workflow's calibration step. A plate gets two tabs, "Reference plate" and "Per-foot"
// (the manual calibration tab); every other device the manual calibration tab alone, which
// records under the workflow's serial number. The wireless module and foreign devices need no
// calibration: a layer that takes every click says so. The step never marks calibration done;
// the navigation bar's cloud check does.
class CalibrationStep : public QWidget {
    Q_OBJECT

  public:
    struct Services {
        const SerialPortEnumerator& ports;
        CalibrationService& calibration;
        Clock& clock;
        DeviceManufacturingWorkflowProvider& workflow;
    };

    static constexpr const char* referenceTabLabel = "Reference plate";
    static constexpr const char* perFootTabLabel = "Per-foot";

    explicit CalibrationStep(Services services, QWidget* parent = nullptr);

    // No for the wireless module and foreign devices; yes otherwise, also without a type.
    static bool needsCalibration(const std::optional<DeviceType>& type);
    // "Wireless Module does not require calibration.\n\nYou can proceed to the next step."
    static QString noCalibrationText(DeviceType type);

    // The plate's tabs; none for other devices.
    QTabWidget* tabs() const { return tabs_; }
    NotApplicableLayer* noCalibrationLayer() const { return layer_; }

  private:
    QTabWidget* tabs_ = nullptr;
    NotApplicableLayer* layer_ = nullptr;
};

}  // namespace vg
