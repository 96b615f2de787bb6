/*
 * Fills the service registry with the entries for firmware updates, manufacturing services and
 * label printing. Some objects are built at once and handed over; others are lazy factories that
 * fetch what they depend on when they run. The after-connection entry must be registered before
 * the firmware updates, because registering those asks for it at once. The USB uploader and the
 * label printer are published as parts of larger objects that the registry owns.
 */
#include "app/manufacturing_registration.h"

#include "account/auth_provider_interface.h"
#include "app/service_registry.h"
#include "device/firmware/after_connection_dialog_manager.h"
#include "device/firmware/firmware_update_provider.h"
#include "labels/serial_label_printer.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/esp32_programmer_factory.h"
#include "mfg_services/rest_cloud_function_caller.h"
#include "mfg_services/serial_number_service.h"
#include "mfg_services/serial_record_keeper.h"
#include "platform/asset_locator.h"
#include "widgets/dialog_pdf_preview.h"
#include "widgets/system_pdf_printer.h"

namespace vg {

namespace {

// What the registry's label printer prints, saves and previews with.
struct ApplicationLabelPrinting {
    ApplicationLabelPrinting(LabelSources sources, QWidget& window, ViewDialogHost& host)
        : printer(&window), preview(host), labels(std::move(sources), printer, host, preview) {}

    // The declaration order matters: members are initialised from top to bottom, and the labels
    // are constructed from the printer and the preview. On destruction the labels go first.
    SystemPdfPrinter printer;
    DialogPdfPreview preview;
    SerialLabelPrinter labels;
};

}  // namespace

void ManufacturingRegistration::registerAfterConnectionDialogs(ServiceRegistry& registry) const {
    // The closure captures the addresses of the connection, dialogs and closer themselves, not of
    // this struct, so it still works after the registration object is gone.
    registry.registerLazySingleton<AfterConnectionDialogManager>(
        QStringLiteral("AfterConnectionDialogManager"),
        [&registry, connection = &connection, dialogs = &dialogs, closer = &connectDialog] {
            return std::make_unique<AfterConnectionDialogManager>(
                *connection, registry.get<FirmwareUpdateProvider>(), *dialogs, *closer);
        });
}

void ManufacturingRegistration::registerFirmwareUpdates(ServiceRegistry& registry,
                                                        const BuildSettings& settings,
                                                        const QString& firmwareFolder) const {
    auto provider = std::make_unique<FirmwareUpdateProvider>(FirmwareUpdateProvider::Services{
        .connection = connection,
        .dialogs = dialogs,
        .ports = ports,
        .images = FirmwareImageFolder(firmwareFolder),
        .bootloaderKeyText = settings.bootloaderInitText.toStdString(),
        .esp32Programmers = esp32ProgrammerFactory(tools, ports),
        .clock = clock,
    });
    // The uploader belongs to the provider, so it is registered while the local pointer still
    // holds it. Moving the pointer into the registry leaves the provider at the same address, and
    // the reference stays valid.
    registry.registerPart(QStringLiteral("UsbFirmwareUploader"), provider->usbUploader());
    // Must precede the lookup below, which runs the after-connection factory, and that factory
    // asks for this provider.
    registry.registerSingleton(QStringLiteral("FirmwareUpdateProvider"), std::move(provider));
    // From now on every connection is followed.
    registry.get<AfterConnectionDialogManager>();
}

void ManufacturingRegistration::registerManufacturingServices(
    ServiceRegistry& registry, const Urls& urls, AuthProviderInterface& auth,
    SafeSharedPreferences& preferences) const {
    // The registry receives its own copy of the tools.
    registry.registerSingleton(QStringLiteral("ManufacturingTools"),
                               std::make_unique<ManufacturingTools>(tools));
    // The factories below run after this function has returned, so they take a copy of this
    // closure, which carries the URLs by value. A call builds a separate caller with its own HTTP
    // client; the log style is what differs between the services.
    const auto caller = [urls, &auth, &clock = clock](RestCloudFunctionCaller::LogStyle log) {
        return std::make_unique<RestCloudFunctionCaller>(urls, auth, HttpClient(clock),
                                                         std::move(log));
    };
    registry.registerLazySingleton<SerialNumberService>(
        QStringLiteral("SerialNumberService"), [caller, &clock = clock] {
            return std::make_unique<SerialNumberService>(
                caller(RestCloudFunctionCaller::serialNumberLog()), clock);
        });
    // Asking for the keeper first also creates the serial number service, which is then the same
    // instance other users of the registry get.
    registry.registerLazySingleton<SerialRecordKeeper>(
        QStringLiteral("SerialRecordKeeper"), [&registry, &preferences] {
            return std::make_unique<SerialRecordKeeper>(registry.get<SerialNumberService>(),
                                                        preferences);
        });
    registry.registerLazySingleton<CalibrationService>(
        QStringLiteral("CalibrationService"), [caller, &clock = clock] {
            return std::make_unique<CalibrationService>(
                caller(RestCloudFunctionCaller::calibrationLog()), clock);
        });
}

void ManufacturingRegistration::registerLabelPrinting(ServiceRegistry& registry,
                                                      const BuildSettings& settings,
                                                      const AssetLocator& assets, QWidget& window,
                                                      ViewDialogHost& host) const {
    // The label settings are worked out once here, whereas assets and the time are read whenever
    // the label code calls these functions.
    LabelSources sources{
        .readAsset = [&assets](const QString& key) { return assets.read(key); },
        .settings = LabelSettings::fromBuildSettings(settings),
        .now = [&clock = clock] { return clock.now(); },
    };
    auto printing = std::make_unique<ApplicationLabelPrinting>(std::move(sources), window, host);
    // The part is the labels member alone, but the registry owns the whole bundle, so the printer
    // and preview behind it live equally long.
    registry.registerPart(QStringLiteral("SerialLabelPrinter"), printing->labels);
    registry.registerSingleton(QStringLiteral("ApplicationLabelPrinting"), std::move(printing));
}

}  // namespace vg
