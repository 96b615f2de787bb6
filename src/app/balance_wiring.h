#pragma once

class QObject;

namespace vg {

class AssetLocator;
class Clock;
class FavoriteMetricsProvider;
class LivePlotColumn;
class ServiceRegistry;
class ViewDialogHost;

// How the balance (centre-of-pressure) test joins the application: its provider in the
// registry, the take-position dialog the device link opens, and its page in the plot column.
namespace balance_wiring {

// Registers CopProvider, created on its first lookup over the registry's container, choice
// and the one conditions manager.
void registerCopProvider(ServiceRegistry& registry, Clock& clock);

// Creates the provider (so that it follows the container from the start) and registers the
// take-position dialog, which no click outside closes.
void wireBalanceTest(ServiceRegistry& registry, ViewDialogHost& dialogs, Clock& clock,
                     const AssetLocator& assets);

// The balance page of the plot column.
void registerCopPage(LivePlotColumn& column, ServiceRegistry& registry,
                     FavoriteMetricsProvider& favourites, const AssetLocator& assets);

}  // namespace balance_wiring
}  // namespace vg
