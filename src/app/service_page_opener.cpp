/*
 * Gathers the services a firmware update page works with and pushes a new page onto the window's
 * stack. Every open() builds a fresh bundle through services(), whose registry lookups create any
 * lazy entry not made before. The bridge scanner stays owned by the opener and the bundle carries
 * a bare pointer to it, so the opener must outlive the pages it pushes.
 */
#include "app/service_page_opener.h"

#include "account/organisation_provider.h"
#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "device/firmware/firmware_update_provider.h"
#include "labels/serial_label_printer.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/manufacturing_tools.h"
#include "mfg_services/serial_number_service.h"
#include "mfg_services/serial_record_keeper.h"
#include "mfg_services/usb_bridge_scanner.h"
#include "widgets/view_dialog_host.h"

namespace vg {

ServicePageOpener::ServicePageOpener(QStackedWidget& pages, ViewDialogHost& dialogs,
                                     ServiceRegistry& registry, OrganisationProvider& organisation,
                                     Clock& clock, QObject* parent)
    : QObject(parent),
      pages_(pages),
      dialogs_(dialogs),
      registry_(registry),
      organisation_(organisation),
      clock_(clock) {}

// Defaulted here because the unique_ptr member needs the complete UsbBridgeScanner, which the
// header only forward-declares.
ServicePageOpener::~ServicePageOpener() = default;

FirmwareUpdatePage::Services ServicePageOpener::services() {
    ManufacturingTools& tools = registry_.get<ManufacturingTools>();
    FirmwareUpdateProvider& firmware = registry_.get<FirmwareUpdateProvider>();
    // Made on the first call and kept, so a second open gets the same scanner.
    if (!scanner_)
        scanner_ = UsbBridgeScanner::forThisSystem(tools, ports_);
    FirmwareUpdatePage::Services services{
        {tools, firmware.images(), clock_, dialogs_},
        ports_,
        registry_.get<CalibrationService>(),
        {ports_, registry_.get<SerialLabelPrinter>(), dialogs_},
        clock_,
    };
    services.firmware = &firmware;
    services.connection = &registry_.get<DeviceConnectionProvider>();
    services.scanner = scanner_.get();
    services.serials = &registry_.get<SerialNumberService>();
    services.serialRecords = &registry_.get<SerialRecordKeeper>();
    services.viewDialogs = &dialogs_;
    // With no email the field keeps the value the bundle was initialised with.
    if (const std::optional<QString> email = organisation_.currentUserEmail())
        services.userEmail = email->toStdString();
    return services;
}

void ServicePageOpener::open() {
    // The administrator flag is read at each open, so a changed role counts from the next one.
    pushFirmwareUpdatePage(pages_, organisation_.isAdmin(), services());
}

}  // namespace vg

#include "moc_service_page_opener.cpp"
