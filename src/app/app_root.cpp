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
#include "device/force_data_container.h"
#include "widgets/recording_dialogs.h"

namespace vg {

AppRoot::AppRoot(MainWindow& window, ViewDialogHost& dialogs, ServiceRegistry& registry,
                 FileLauncher& launcher, JumpInstructionsLoader& jumpInstructions,
                 const QString& versionText, QObject* parent)
    : QObject(parent),
      providers_{registry.get<ForceDataContainer>(),
                 registry.get<UserSettingsProvider>(),
                 registry.get<FavoriteMetricsProvider>(),
                 registry.get<LocaleProvider>(),
                 jumpInstructions,
                 registry.get<AuthProviderInterface>(),
                 registry.get<OrganisationProvider>(),
                 registry.get<TagsProvider>()} {
    // The live pogo and centre-of-pressure providers are first looked up (and so created)
    // here once they exist; so are the providers the root creates itself.

    // The connected device is read through the device connection facade once it exists;
    // until then none is known, which the tare dialog reads as a plate.
    registerRecordingDialogs(dialogs, providers_.forceDataContainer, nullptr, launcher);

    auto* home = new HomePage(versionText);
    window.pageStack()->addWidget(home);
    window.pageStack()->setCurrentWidget(home);
    postSignInWatcher_ = std::make_unique<PostSignInWatcher>(providers_.organisation, dialogs);
}

AppRoot::~AppRoot() = default;

}  // namespace vg
