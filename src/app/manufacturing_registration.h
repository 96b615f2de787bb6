#pragma once

#include "mfg_services/manufacturing_tools.h"
#include "platform/build_settings.h"
#include "platform/clock.h"
#include "platform/urls.h"

class QWidget;

namespace vg {

class AssetLocator;
class AuthProviderInterface;
class ConnectDialogCloser;
class DeviceConnectionProvider;
class DialogHost;
class SafeSharedPreferences;
class SerialPortEnumerator;
class ServiceRegistry;
class ViewDialogHost;

// The registry entries of firmware updates and device manufacturing, kept apart from the
// start-up sequence that places them. The references must outlive the registry.
struct ManufacturingRegistration {
    DeviceConnectionProvider& connection;
    DialogHost& dialogs;
    const SerialPortEnumerator& ports;
    ConnectDialogCloser& connectDialog;
    ManufacturingTools tools;
    Clock& clock;

    // The after-connection prompts, registered in their place but made once the firmware
    // update provider exists (registerFirmwareUpdates makes them).
    void registerAfterConnectionDialogs(ServiceRegistry& registry) const;
    // The one FirmwareUpdateProvider of the application (images from `firmwareFolder`, blank
    // ESP32 devices through esptool) and, as UsbFirmwareUploader, its USB uploader, so that
    // every update shares one busy flag; then the after-connection prompts.
    void registerFirmwareUpdates(ServiceRegistry& registry, const BuildSettings& settings,
                                 const QString& firmwareFolder) const;
    // The manufacturing tools, and the serial-number and calibration services, created on
    // first use, each calling the cloud functions over HTTPS with the session's token; and the
    // keeper of the serials' records, whose waiting records live in `preferences`.
    void registerManufacturingServices(ServiceRegistry& registry, const Urls& urls,
                                       AuthProviderInterface& auth,
                                       SafeSharedPreferences& preferences) const;
    // The label operations of the label screens and the administrator menu, as
    // SerialLabelPrinter: printing through the system print dialog over the window, saving
    // and previews through the window's dialog host, the maker's texts from the settings.
    void registerLabelPrinting(ServiceRegistry& registry, const BuildSettings& settings,
                               const AssetLocator& assets, QWidget& window,
                               ViewDialogHost& host) const;
};

}  // namespace vg
