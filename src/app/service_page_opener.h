#pragma once

#include <QObject>
#include <memory>

#include "device/lib_serial_port.h"
#include "manufacturing/firmware_update_page.h"

class QStackedWidget;

namespace vg {

class Clock;
class OrganisationProvider;
class ServiceRegistry;
class UsbBridgeScanner;
class ViewDialogHost;

// The administrator menu's "Firmware Update page" entry: pushes a new service page, built
// over the registry's firmware, serial-number, calibration and label services, onto the
// window's page stack. The page itself refuses anyone who is not an administrator at the
// moment it opens. The registry's entries are fetched on the first open only, so a session
// that never opens the page never makes them.
class ServicePageOpener : public QObject {
    Q_OBJECT

  public:
    ServicePageOpener(QStackedWidget& pages, ViewDialogHost& dialogs, ServiceRegistry& registry,
                      OrganisationProvider& organisation, Clock& clock, QObject* parent = nullptr);
    ~ServicePageOpener() override;

    void open();
    // What the page is built with: the registry's services and this opener's ports.
    FirmwareUpdatePage::Services services();

  private:
    QStackedWidget& pages_;
    ViewDialogHost& dialogs_;
    ServiceRegistry& registry_;
    OrganisationProvider& organisation_;
    Clock& clock_;
    LibSerialPortEnumerator ports_;
    std::unique_ptr<UsbBridgeScanner> scanner_;
};

}  // namespace vg
