#pragma once

#include <QWidget>

#include "live_views/live_view_services.h"
#include "platform/required_action.h"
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
    // Opens the saving dialog (the save button). Required, as every action of a page.
    RequiredAction<void()> openSaving;
    // Builds the shell's connect-device button shown over the page while no device is
    // connected.
    RequiredAction<QWidget*(QWidget* parent)> connectButton;
};

}  // namespace vg
