// The first steps of the tour: start-up and the close guard.
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "app/main_window.h"
#include "app/service_registry.h"
#include "app/window_start_size.h"
#include "device/force_data_container.h"
#include "platform/recording_dialog_names.h"
#include "tour_context.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

ForceDataContainer& container(TourContext& context) {
    return context.app->registry().get<ForceDataContainer>();
}

// Null when no dialog is open or when the top one is of another kind. The cancel step uses it
// directly, relying on the check before it having found the warning.
ConfirmationDialog* shutdownWarning(TourContext& context) {
    return qobject_cast<ConfirmationDialog*>(context.app->dialogHost().topDialog());
}

QString checkWindowAtStartSize(TourContext& context) {
    MainWindow& window = context.app->window();
    if (!window.isVisible())
        return QStringLiteral("the window is not shown");
    if (window.size() != windowStartSize)
        return QStringLiteral("the window is %1 x %2").arg(window.width()).arg(window.height());
    // The centre of the frame, title bar included, is measured against the part of the screen that
    // windows may use, so a taskbar shifts the expected centre.
    const QPoint offCentre =
        window.frameGeometry().center() - window.screen()->availableGeometry().center();
    // Centres are whole pixels and get rounded, so an offset of 2 in either direction passes and 3
    // fails.
    if (std::abs(offCentre.x()) > 2 || std::abs(offCentre.y()) > 2)
        return QStringLiteral("the window is %1, %2 off the centre")
            .arg(offCentre.x())
            .arg(offCentre.y());
    if (window.windowState() != Qt::WindowNoState)
        return QStringLiteral("the window is not in its normal state");
    if (QApplication::activeWindow() != &window)
        return QStringLiteral("the window is not active");
    return {};
}

QString checkRegistryInOrder(TourContext& context) {
    QStringList services;
    for (const QString& step : context.app->startupSteps()) {
        // Drops the first word of the entry: "register ChoiceProvider" leaves "ChoiceProvider".
        // Entries of both kinds go into one list, in the order in which start-up logged them.
        if (step.startsWith(QLatin1String("register ")) || step.startsWith(QLatin1String("slot ")))
            services << step.section(QLatin1Char(' '), 1);
    }
    // The order of the names is part of the check, so a service that moves in the start-up
    // sequence has to move here as well. Should fewer services be logged than the table holds, the
    // shorter list differs and the check fails.
    const QStringList table{"ForceDataContainer",     "DeviceConnectionProvider",
                            "AuthProviderInterface",  "AfterConnectionDialogManager",
                            "OrganisationProvider",   "TagsProvider",
                            "UserSettingsProvider",   "FavoriteMetricsProvider",
                            "ChoiceProvider",         "LivePogoJumpAnalysisProvider",
                            "CopConditionsManager",   "CopProvider",
                            "LocaleProvider",         "UsbFirmwareUploader",
                            "FirmwareUpdateProvider", "LiveIsometricAnalysisProvider"};
    // The application's table comes first; the service side's own entries follow it.
    if (services.mid(0, table.size()) != table)
        return QStringLiteral("the registry was built as ") + services.join(QStringLiteral(", "));
    // Names logged with "slot" are left out here: the registry's own order is compared only with
    // those logged as "register", in the order of the table.
    QStringList registered;
    for (const QString& name : table) {
        if (context.app->startupSteps().contains(QStringLiteral("register ") + name))
            registered << name;
    }
    if (context.app->registry().registrationOrder().mid(0, registered.size()) != registered)
        return QStringLiteral("the registry holds ") +
               context.app->registry().registrationOrder().join(QStringLiteral(", "));
    return {};
}

// Makes the recording that later checks count on. The device is also kept in the context, which
// shares its ownership beyond this function.
void record(TourContext& context) {
    auto device = std::make_shared<Device>();
    device->deviceType = DeviceType::plate;
    device->serialNumber = "PL-TOUR-0001";
    device->setLastSentSampleRate(
        SampleRate{BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530});
    context.device = device;
    container(context).startLogging(device);
    // The forces run from 700 to 709 and repeat every ten samples. The count of 500 and the first
    // value of 700.0 are expected again by the cancel step below and by the CSV export, so a
    // change here has to be made there too.
    for (int i = 0; i < 500; ++i)
        container(context).add(ForceSample(700.0 + (i % 10)), device);
}

}  // namespace

std::vector<TourStep> startUpSteps() {
    // The first two steps have an empty action and only look at the state after start-up. The
    // others build on each other: the recording is the unsaved data that the close guard asks
    // about, and the cancel step answers that question.
    return {
        {"window-at-start-size", {}, checkWindowAtStartSize},
        {"registry-in-order", {}, checkRegistryInOrder},
        {"recorded-data", record,
         [](TourContext& context) {
             return container(context).hasAnySample() && container(context).isLogging()
                        ? QString()
                        : QStringLiteral("no recording in the container");
         }},
        {"close-asks-before-shutdown", [](TourContext& context) { context.app->window().close(); },
         [](TourContext& context) {
             const QString wanted =
                 QString::fromLatin1(recording_dialogs::shutdownUnsavedDataWarning);
             if (!Tour::waitUntil([&] { return context.openDialogs() == wanted; }))
                 return QStringLiteral("open dialogs: ") + context.openDialogs();
             // Asking to close must already have ended the recording by the time the warning is
             // up, before any answer is given.
             if (container(context).isLogging())
                 return QStringLiteral("the recording still runs");
             return QString();
         }},
        {"cancel-keeps-window",
         [](TourContext& context) {
             QTest::mouseClick(shutdownWarning(context)->cancelLink(), Qt::LeftButton);
         },
         [](TourContext& context) {
             // Waits only to give the warning time to go; the test below decides.
             Tour::waitUntil([&] { return context.openDialogs().isEmpty(); });
             if (!context.openDialogs().isEmpty())
                 return QStringLiteral("still open: ") + context.openDialogs();
             if (!context.app->window().isVisible())
                 return QStringLiteral("the window closed");
             // Cancelling must keep every sample, as the saving steps export this recording.
             if (container(context).loggedSamples().size() != 500)
                 return QStringLiteral("the recorded data is gone");
             return QString();
         }},
    };
}

}  // namespace vg::tour
