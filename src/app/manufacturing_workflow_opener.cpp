/*
 * Collects the services of the manufacturing dialog from the registry and starts the dialog as a
 * detached task. The registry entries are looked up whenever the bundle is built, while the bridge
 * scanner is made once and kept. The bundle points into this opener and the registry, so both must
 * outlive a dialog that uses it.
 */
#include "app/manufacturing_workflow_opener.h"

#include "account/organisation_provider.h"
#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "device/firmware/firmware_update_provider.h"
#include "labels/serial_label_printer.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/firmware_integration_test_runner.h"
#include "mfg_services/manufacturing_tools.h"
#include "mfg_services/serial_number_service.h"
#include "mfg_services/serial_record_keeper.h"
#include "mfg_services/usb_bridge_scanner.h"
#include "platform/run_detached.h"
#include "widgets/view_dialog_host.h"

namespace vg {

// The own system enumerator is declared before the port reference, so it is already constructed
// when a null argument makes the reference bind to it.
ManufacturingWorkflowOpener::ManufacturingWorkflowOpener(
    ViewDialogHost& dialogs, ServiceRegistry& registry, OrganisationProvider& organisation,
    Clock& clock, const SerialPortEnumerator* ports, QObject* parent)
    : QObject(parent),
      dialogs_(dialogs),
      registry_(registry),
      organisation_(organisation),
      clock_(clock),
      ports_(ports ? *ports : systemPorts_) {}

ManufacturingWorkflowOpener::~ManufacturingWorkflowOpener() = default;

DeviceManufacturingWorkflowDialog::Services ManufacturingWorkflowOpener::services() {
    ManufacturingTools& tools = registry_.get<ManufacturingTools>();
    FirmwareUpdateProvider& firmware = registry_.get<FirmwareUpdateProvider>();
    // Created at the first call and reused afterwards; the bundle gets a plain pointer, and
    // ownership stays here.
    if (!scanner_)
        scanner_ = UsbBridgeScanner::forThisSystem(tools, ports_);
    DeviceConnectionProvider& connection = registry_.get<DeviceConnectionProvider>();
    DeviceManufacturingWorkflowDialog::Services services{
        {tools, firmware.images(), clock_, dialogs_},
        ports_,
        registry_.get<CalibrationService>(),
        dialogs_,
        clock_,
    };
    services.scanner = scanner_.get();
    services.serials = &registry_.get<SerialNumberService>();
    services.serialRecords = &registry_.get<SerialRecordKeeper>();
    services.firmware = &firmware;
    services.labels = &registry_.get<SerialLabelPrinter>();
    services.connection = &connection;
    services.connectionChanges = &connection;
    // A fresh runner for this bundle, with shared ownership, so copies of the bundle keep it
    // alive.
    services.integrationTest =
        std::make_shared<FirmwareIntegrationTestRunner>(tools, tools.firmwareTestScriptFolder);
    // Without a signed-in address the field keeps its default.
    if (const std::optional<QString> email = organisation_.currentUserEmail())
        services.userEmail = email->toStdString();
    return services;
}

void ManufacturingWorkflowOpener::open() {
    // Returns without waiting for the dialog. The administrator state and the services are read at
    // this press, not when the menu was built.
    runDetached(openDeviceManufacturingWorkflow(organisation_.isAdmin(), services()),
                "ManufacturingWorkflowOpener", "Manufacturing workflow");
}

}  // namespace vg

#include "moc_manufacturing_workflow_opener.cpp"
