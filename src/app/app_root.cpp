#include "app/app_root.h"

#include <QStackedWidget>

#include "account/auth_provider_interface.h"
#include "account/cloud_organisation_changers.h"
#include "account/favorite_metrics_provider.h"
#include "account/force_update_provider.h"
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
#include "widgets/pick_old_dataset_dialog.h"
#include "widgets/recording_dialogs.h"

namespace vg {

AppRoot::AppRoot(MainWindow& window, ViewDialogHost& dialogs, ServiceRegistry& registry,
                 FileLauncher& launcher, JumpInstructionsLoader& jumpInstructions,
                 const QString& versionText, const BuildSettings& settings, Clock& clock,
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
                 registry.get<TagsProvider>()} {
    // The live pogo and centre-of-pressure providers are first looked up (and so created)
    // here once they exist; so are the providers the root creates itself.

    // The dialogs the device link and the close guard open by name; the tare dialog reads the
    // connected device from the facade.
    registerRecordingDialogs(dialogs, providers_.forceDataContainer, &providers_.deviceConnection,
                             launcher);
    registerPickOldDatasetDialog(dialogs, providers_.deviceConnection);

    auto* home = new HomePage(versionText);
    window.pageStack()->addWidget(home);
    window.pageStack()->setCurrentWidget(home);
    postSignInWatcher_ = std::make_unique<PostSignInWatcher>(providers_.organisation, dialogs);

    changers_ = std::make_unique<CloudOrganisationChangers>(Urls(settings), HttpClient(clock));
    // Its message waits for the window to be shown.
    forceUpdate_ = std::make_unique<ForceUpdateProvider>(
        settings, HttpClient(clock), dialogs, launcher, [&window] { return window.isVisible(); });
}

OrganisationChangers& AppRoot::organisationChangers() const {
    return *changers_;
}

AppRoot::~AppRoot() = default;

}  // namespace vg
