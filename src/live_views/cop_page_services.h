#pragma once

#include <QWidget>
#include <functional>

#include "live_views/live_view_services.h"
#include "results/metrics_table_widget.h"

namespace vg {

class AssetLocator;
class CopProvider;

// What the balance test's page is built with, beside the live pages' common providers.
struct CopPageServices {
    LiveViewServices live;
    CopProvider& cop;
    // The metric table's favourites and settings (the balance table shows every metric).
    MetricsTableServices table;
    // Where the wordmark drawn on the plates is read from.
    const AssetLocator& assets;
    // Opens the saving dialog; none: the save button does nothing.
    std::function<void()> openSaving{};
    // Builds the shell's connect-device button shown over the page while no device is
    // connected; none: the page shows no button.
    std::function<QWidget*(QWidget* parent)> connectButton{};
};

}  // namespace vg
