#include "app/app_root.h"

#include <QStackedWidget>

#include "account/user_settings_provider.h"
#include "app/home_page.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "device/force_data_container.h"
#include "widgets/recording_dialogs.h"

namespace vg {

AppRoot::AppRoot(MainWindow& window, ViewDialogHost& dialogs, ServiceRegistry& registry,
                 FileLauncher& launcher, const QString& versionText, QObject* parent)
    : QObject(parent),
      providers_{registry.get<ForceDataContainer>(), registry.get<UserSettingsProvider>()} {
    // The live pogo and centre-of-pressure providers are first looked up (and so created)
    // here once they exist; so are the providers the root creates itself.

    // The connected device is read through the device connection facade once it exists;
    // until then none is known, which the tare dialog reads as a plate.
    registerRecordingDialogs(dialogs, providers_.forceDataContainer, nullptr, launcher);

    auto* home = new HomePage(versionText);
    window.pageStack()->addWidget(home);
    window.pageStack()->setCurrentWidget(home);
}

}  // namespace vg
