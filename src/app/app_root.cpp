#include "app/app_root.h"

#include <QStackedWidget>

#include "account/favorite_metrics_provider.h"
#include "account/locale_provider.h"
#include "account/user_settings_provider.h"
#include "app/home_page.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "widgets/pick_old_dataset_dialog.h"
#include "widgets/recording_dialogs.h"

namespace vg {

AppRoot::AppRoot(MainWindow& window, ViewDialogHost& dialogs, ServiceRegistry& registry,
                 FileLauncher& launcher, JumpInstructionsLoader& jumpInstructions,
                 const QString& versionText, QObject* parent)
    : QObject(parent),
      providers_{registry.get<ForceDataContainer>(),
                 registry.get<DeviceConnectionProvider>(),
                 registry.get<ChoiceProvider>(),
                 registry.get<UserSettingsProvider>(),
                 registry.get<FavoriteMetricsProvider>(),
                 registry.get<LocaleProvider>(),
                 jumpInstructions} {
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
}

}  // namespace vg
