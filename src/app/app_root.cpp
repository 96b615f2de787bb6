#include "app/app_root.h"

#include <QStackedWidget>

#include "account/auth_provider_interface.h"
#include "account/favorite_metrics_provider.h"
#include "account/locale_provider.h"
#include "account/organisation_provider.h"
#include "account/tags_provider.h"
#include "account/user_settings_provider.h"
#include "app/home_page.h"
#include "app/main_window.h"
#include "app/post_sign_in_watcher.h"
#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live_views/live_plot_column.h"
#include "live_views/live_view_services.h"
#include "live_views/results_navigation.h"
#include "widgets/pick_old_dataset_dialog.h"
#include "widgets/recording_dialogs.h"

namespace vg {

AppRoot::AppRoot(MainWindow& window, ViewDialogHost& dialogs, ServiceRegistry& registry,
                 FileLauncher& launcher, JumpInstructionsLoader& jumpInstructions,
                 const QString& versionText, Clock& clock, CrashReporter* crashReporter,
                 QObject* parent)
    : QObject(parent),
      providers_{registry.get<ForceDataContainer>(),
                 registry.get<DeviceConnectionProvider>(),
                 registry.get<ChoiceProvider>(),
                 registry.get<UserSettingsProvider>(),
                 registry.get<FavoriteMetricsProvider>(),
                 registry.get<LocaleProvider>(),
                 jumpInstructions,
                 registry.get<AuthProviderInterface>(),
                 registry.get<OrganisationProvider>(),
                 registry.get<TagsProvider>()},
      liveJump_(std::make_unique<LiveJumpAnalysisProvider>(
          providers_.forceDataContainer, providers_.choice, clock, crashReporter)),
      navigation_(new ResultsNavigation(
          clock,
          [&window](QWidget* page) {
              window.pageStack()->addWidget(page);
              window.pageStack()->setCurrentWidget(page);
          },
          this)),
      window_(window) {
    // The live pogo and centre-of-pressure providers are first looked up (and so created)
    // here once they exist; so are the providers the root creates itself.

    // The dialogs the device link and the close guard open by name; the tare dialog reads the
    // connected device from the facade.
    registerRecordingDialogs(dialogs, providers_.forceDataContainer, &providers_.deviceConnection,
                             launcher);
    registerPickOldDatasetDialog(dialogs, providers_.deviceConnection);

    // Until the recording page exists, the home page holds the live plot column.
    liveColumn_ = new LivePlotColumn(LiveViewServices{
        .devices = providers_.deviceConnection,
        .container = providers_.forceDataContainer,
        .choice = providers_.choice,
        .settings = providers_.userSettings,
        .dialogs = dialogs,
        .liveJump = *liveJump_,
        .navigation = *navigation_,
        .clock = clock,
        .crashReporter = crashReporter,
    });
    auto* home = new HomePage(versionText, liveColumn_);
    home_ = home;
    window.pageStack()->addWidget(home);
    window.pageStack()->setCurrentWidget(home);
    postSignInWatcher_ = std::make_unique<PostSignInWatcher>(providers_.organisation, dialogs);
}

AppRoot::~AppRoot() {
    // The pages (the home page and the results pages pushed over it) observe the providers
    // that go with the root.
    QStackedWidget* pages = window_.pageStack();
    while (pages->count() > 0) {
        QWidget* page = pages->widget(pages->count() - 1);
        pages->removeWidget(page);
        delete page;
    }
}

}  // namespace vg
