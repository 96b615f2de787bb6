#pragma once

#include <QColor>
#include <QWidget>
#include <memory>

#include "core/device_type.h"
#include "manufacturing/firmware_integration_test_step_state.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace vg {

class BusyButton;
class NotApplicableLayer;

// The workflow's firmware integration test step: title and warning, the port shown, the
// run and cancel buttons with the result banner, and the live log (errors red, passes green).
// For devices other than plates, groin and nordic devices a layer covers it.
class FirmwareIntegrationTestStep : public QWidget {
    Q_OBJECT

  public:
    FirmwareIntegrationTestStep(std::shared_ptr<FirmwareIntegrationTestRunner> runner,
                                DeviceManufacturingWorkflowProvider& workflow,
                                QWidget* parent = nullptr);

    FirmwareIntegrationTestStepState& state() { return *state_; }
    NotApplicableLayer* notApplicableLayer() const { return overlay_; }

    // The colour of a log line: red for errors and failures, green for passes.
    static QColor lineColor(const QString& line);
    // "Tenvo can proceed …" etc.: the overlay's text for the workflow's device type.
    static QString notApplicableText(const std::optional<DeviceType>& type);
    // The result banner: passed, cancelled, failed with the exit code, or could not run and
    // why.
    static QString bannerText(const FirmwareIntegrationTestResult& result);

  private:
    QWidget* buildControls();
    void refresh();
    void refreshLog();

    DeviceManufacturingWorkflowProvider& workflow_;
    FirmwareIntegrationTestStepState* state_;
    QLabel* port_ = nullptr;
    BusyButton* run_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* banner_ = nullptr;
    QLabel* empty_ = nullptr;
    QListWidget* log_ = nullptr;
    NotApplicableLayer* overlay_ = nullptr;
    bool logRefreshPending_ = false;
};

}  // namespace vg
