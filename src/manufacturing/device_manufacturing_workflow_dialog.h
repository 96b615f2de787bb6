#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mfg_services/bootloader_flash_flow.h"
#include "mfg_services/manufacturing_step.h"

namespace vg {

class CalibrationService;
class ConnectedDeviceSource;
class DeviceManufacturingWorkflowProvider;
class DialogHeader;
class FirmwareIntegrationTestRunner;
class FirmwareUpdateProvider;
class NavigationButtons;
class SerialLabelPrinter;
class SerialNumberService;
class SerialRecordKeeper;
class SerialPortEnumerator;
class StepContent;
class StepperSidebar;
class UsbBridgeScanner;
class ViewDialogHost;

// The frame in which an administrator takes one device through the eight manufacturing steps:
// the header with its exit confirmation, the sidebar, the panel of the current step and the
// navigation bar. It makes its own workflow state when it is built and drops it when it goes,
// so every opening starts a fresh run. A step whose services this build lacks shows a note.
class DeviceManufacturingWorkflowDialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "device_manufacturing_workflow";
    static constexpr const char* exitDialogName = "workflow_exit_confirmation";
    // Kept free between the window's edges and the dialog.
    static constexpr int minimumInset = 40;

    struct Services {
        BootloaderFlashFlow::Services bootloader;
        const SerialPortEnumerator& ports;
        CalibrationService& calibration;
        ViewDialogHost& dialogs;
        Clock& clock;
        UsbBridgeScanner* scanner = nullptr;
        SerialNumberService* serials = nullptr;
        SerialRecordKeeper* serialRecords = nullptr;
        FirmwareUpdateProvider* firmware = nullptr;
        SerialLabelPrinter* labels = nullptr;
        // Which device is connected, and the object whose changed() says it changed.
        const ConnectedDeviceSource* connection = nullptr;
        QObject* connectionChanges = nullptr;
        std::shared_ptr<FirmwareIntegrationTestRunner> integrationTest = nullptr;
        std::optional<std::string> userEmail = std::nullopt;
    };

    // `close` ends the workflow (the dialog's holder closes it).
    DeviceManufacturingWorkflowDialog(Services services, std::function<void()> close,
                                      QWidget* parent = nullptr);
    ~DeviceManufacturingWorkflowDialog() override;

    // 95 % of the window each way, and at least 40 from every edge.
    static QSize sizeFor(const QSize& window);

    DeviceManufacturingWorkflowProvider& workflow() const { return *workflow_; }
    DialogHeader* header() const { return header_; }
    StepperSidebar* sidebar() const { return sidebar_; }
    StepContent* content() const { return content_; }
    NavigationButtons* navigation() const { return navigation_; }

    // The header's cross: asks "Exit Workflow?" and ends the workflow on "Exit".
    void confirmExit();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* buildScreen(ManufacturingStep step);
    void followHolder();
    static QCoro::Task<> askExit(QPointer<DeviceManufacturingWorkflowDialog> dialog,
                                 ViewDialogHost& dialogs);

    Services services_;
    std::function<void()> close_;
    std::unique_ptr<DeviceManufacturingWorkflowProvider> workflow_;
    DialogHeader* header_;
    StepperSidebar* sidebar_;
    StepContent* content_;
    NavigationButtons* navigation_;
    QPointer<QWidget> holder_;
};

// The administrator menu's "Device Manufacturing Workflow" entry: opens the workflow as a
// dialog that a click outside does not close, and completes when it has closed. Refuses
// (error overlay, nothing opened) anyone who is not an administrator at that moment.
QCoro::Task<> openDeviceManufacturingWorkflow(bool isAdmin,
                                              DeviceManufacturingWorkflowDialog::Services services);

}  // namespace vg
