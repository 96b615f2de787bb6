/*
 * Connects the centre-of-pressure provider to three places: the registry, the dialog host and the
 * plot column. Registration only stores factories, so the provider, the dialog and the page are
 * built when something asks for them. The provider has to be registered before the other two
 * functions run, because both look it up and quietly do without it when it is absent. The
 * factories hold references to the registry, clock, container and assets, which must therefore
 * outlive them.
 */
#include "app/balance_wiring.h"

#include "account/favorite_metrics_provider.h"
#include "app/service_registry.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/cop_conditions_manager.h"
#include "live/cop_provider.h"
#include "live_views/cop_overall_page.h"
#include "live_views/live_plot_column.h"
#include "live_views/take_cop_position_dialog.h"
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "saving/saving_flow.h"
#include "shell/connect_device_btn.h"
#include "widgets/view_dialog_host.h"

namespace vg::balance_wiring {
namespace {

// Runs detached from the page's save button, so the host must stay alive until the dialog's task
// has finished.
QCoro::Task<> openBalanceSaving(ViewDialogHost& host) {
    QString name = QString::fromLatin1(SavingFlow::dialogName);
    QVariantMap noArguments;
    co_await host.openDialog(std::move(name), std::move(noArguments));
}

}  // namespace

void registerCopProvider(ServiceRegistry& registry, Clock& clock) {
    registry.registerLazySingleton<CopProvider>(QStringLiteral("CopProvider"), [&registry, &clock] {
        return std::make_unique<CopProvider>(registry.get<ForceDataContainer>(),
                                             registry.get<ChoiceProvider>(),
                                             registry.get<CopConditionsManager>(), clock);
    });
}

void wireBalanceTest(ServiceRegistry& registry, ViewDialogHost& dialogs, Clock& clock,
                     const AssetLocator& assets) {
    // The result is dropped on purpose: the lookup itself runs the lazy factory. Without it the
    // provider would not exist until some later lookup.
    if (registry.isRegistered<CopProvider>())
        registry.get<CopProvider>();
    ForceDataContainer& container = registry.get<ForceDataContainer>();
    dialogs.registerDialog(
        QString::fromLatin1(recording_dialogs::takeCopPosition),
        {[&dialogs, &container, &clock, &assets](const QVariantMap&) -> QWidget* {
             return takeCopPositionDialog(dialogs, container, clock, assets);
         },
         false});
}

void registerCopPage(LivePlotColumn& column, ServiceRegistry& registry,
                     FavoriteMetricsProvider& favourites, const AssetLocator& assets) {
    CopProvider* cop = registry.find<CopProvider>();
    // Without a provider no page is registered for this analysis type.
    if (cop == nullptr)
        return;
    const LiveViewServices live = column.services();
    column.registerPage(AnalysisType::centerOfPressure, [live, cop, &favourites, &assets] {
        // These pointers are taken from the services' references, so the button callbacks reach
        // the real host and devices and do not depend on this closure's copy.
        ViewDialogHost* host = &live.dialogs;
        DeviceConnectionProvider* devices = &live.devices;
        return new CopOverallPage(CopPageServices{
            .live = live,
            .cop = *cop,
            .table = MetricsTableServices{favourites, live.settings, live.clock},
            .assets = assets,
            .openSaving =
                [host] { runDetached(openBalanceSaving(*host), "CopPage", "saving dialog"); },
            .connectButton = [devices, host](QWidget* parent) -> QWidget* {
                return new ConnectDeviceBtn(*devices, *host, parent);
            }});
    });
}

}  // namespace vg::balance_wiring
