// The isometric results side of the root view: the results page over the live isometric
// analysis, its comparison dialog and the storage download of raw forces.

#include <QStackedWidget>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "account/user_settings_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "app/page_stack.h"
#include "app/signed_in_raw_csv.h"
#include "live/live_isometric_analysis_provider.h"
#include "live_views/results_navigation.h"
#include "platform/build_settings.h"
#include "platform/run_detached.h"
#include "results/filter_metrics_dialog.h"
#include "results/isometric_comparison_dialog.h"
#include "results/isometric_results_page.h"
#include "saving/saving_flow.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// Started detached by the save callback; the host is used across the suspension and must outlive
// it.
QCoro::Task<> openIsometricSavingDialog(ViewDialogHost& host) {
    QString name = QString::fromLatin1(SavingFlow::dialogName);
    QVariantMap noArguments;
    co_await host.openDialog(std::move(name), std::move(noArguments));
}

}  // namespace

// Builds the services from the inside out: the data source first, then the raw data callbacks, the
// table and trial views, and last the page factory. The jump results and the navigation are
// dereferenced without a check, so both must exist before this is called.
void AppRoot::registerIsometricResults(MainWindow& window, ViewDialogHost& dialogs,
                                       FileLauncher& launcher, const Environment& environment) {
    // Without a live isometric provider there is nothing to show, and the analysis type gets no
    // results page.
    if (liveIsometric_ == nullptr)
        return;
    // Owned by the root view because the page services only refer to it. A second call would
    // destroy the source that earlier registered services still point to.
    isometricResults_ =
        std::make_unique<ProviderIsometricResultsSource<LiveIsometricAnalysisProvider>>(
            *liveIsometric_);
    // One fetcher, copied into both the trial views and the comparison dialog, so both download
    // with the same account and organisation.
    const RawCsvFetcher fetch = signedInRawCsvFetcher(environment.settings, environment.clock,
                                                      providers_.auth, providers_.organisation);
    IsometricResultsSource* source = isometricResults_.get();
    // A download can finish after the source is gone. The guarded pointer is then null and the raw
    // data is dropped instead of being handed to a destroyed object.
    const auto keepRawData = [source = QPointer<IsometricResultsSource>(source)](
                                 const IsometricTrial& trial, std::shared_ptr<const RawData> raw) {
        if (source)
            source->keepRawData(trial, std::move(raw));
    };
    // The dialog host is passed twice because it fills two separate roles in these services.
    const GraphServices graphs{dialogs, dialogs, environment.clock, &providers_.userSettings};
    PreferencesStore& store = environment.preferences.getInstance();
    // The metric filter dialog of the table is the jump page's, over the same favourites.
    const JumpResultsServices filterServices{
        *jumpResults_,
        providers_.favoriteMetrics,
        providers_.userSettings,
        store,
        dialogs,
        environment.clock,
        TagChooserServices{providers_.tags, dialogs, launcher, QUrl(environment.settings.cloudUrl)},
        dialogs,
        {}};
    IsometricTrialViewServices views{
        graphs,
        MetricsTableServices{providers_.favoriteMetrics, providers_.userSettings, environment.clock,
                             [filterServices](const MetricsSubject& subject) {
                                 // The filter services are captured by copy, since this callback
                                 // runs long after the local variable has gone.
                                 openFilterMetricsDialog(filterServices, subject);
                             }},
        TagChooserServices{providers_.tags, dialogs, launcher, QUrl(environment.settings.cloudUrl)},
        fetch, keepRawData};
    const IsometricResultsServices services{
        *isometricResults_, providers_.userSettings, providers_.favoriteMetrics, store, views,
        &environment.assets};

    QStackedWidget* stack = window.pageStack();
    ViewDialogHost* host = &dialogs;
    SafeSharedPreferences* preferences = &environment.preferences;
    FavoriteMetricsProvider* favourites = &providers_.favoriteMetrics;
    UserSettingsProvider* settings = &providers_.userSettings;
    // These callbacks outlive this function, so they capture pointers and copies; only the window
    // is captured by reference, and it must outlive the page.
    const IsometricResultsOpeners openers{
        .openComparison =
            [&window, host, preferences, favourites, settings, fetch, graphs, keepRawData](
                std::shared_ptr<IsometricTrial> first, std::shared_ptr<IsometricTrial> second,
                std::function<void()> onClosed) {
                // The unit is read when the dialog opens, not at registration, so a unit changed
                // in between is used. The trials are moved on, as the callback has no further use
                // for them.
                IsometricComparisonDialog::show(
                    *host, &window,
                    IsometricComparisonServices{preferences, favourites, settings->selectedUnit(),
                                                fetch, graphs, keepRawData},
                    std::move(first), std::move(second), std::move(onClosed));
            },
        .openSaving =
            [host] { runDetached(openIsometricSavingDialog(*host), "AppRoot", "saving dialog"); },
        .popToFirstRoute = [stack] { closePagesAboveFirst(*stack); },
    };
    // From here the navigation can build the page; services and openers are complete by this
    // point.
    navigation_->registerResultsPage(AnalysisType::isometric,
                                     isometricResultsPageFactory(services, openers));
}

}  // namespace vg
