#pragma once

#include <QObject>
#include <memory>

#include "device/lib_serial_port.h"
#include "manufacturing/device_manufacturing_workflow_dialog.h"

namespace vg {

class Clock;
class OrganisationProvider;
class ServiceRegistry;
class UsbBridgeScanner;
class ViewDialogHost;

// The administrator menu's "Device Manufacturing Workflow" entry: opens the workflow dialog
// over the registry's firmware, serial-number, calibration and label services and the device
// connection. The dialog refuses anyone who is not an administrator at the moment it opens.
// The registry's entries are fetched on the first opening only.
class ManufacturingWorkflowOpener : public QObject {
    Q_OBJECT

  public:
    ManufacturingWorkflowOpener(ViewDialogHost& dialogs, ServiceRegistry& registry,
                                OrganisationProvider& organisation, Clock& clock,
                                const SerialPortEnumerator* ports = nullptr,
                                QObject* parent = nullptr);
    ~ManufacturingWorkflowOpener() override;

    void open();
    DeviceManufacturingWorkflowDialog::Services services();

  private:
    ViewDialogHost& dialogs_;
    ServiceRegistry& registry_;
    OrganisationProvider& organisation_;
    Clock& clock_;
    LibSerialPortEnumerator systemPorts_;
    // The application's ports, else the system's.
    const SerialPortEnumerator& ports_;
    std::unique_ptr<UsbBridgeScanner> scanner_;
};

}  // namespace vg
