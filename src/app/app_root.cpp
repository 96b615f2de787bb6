#include "app/app_root.h"

#include <QStackedWidget>

#include "account/auth_provider_interface.h"
#include "account/favorite_metrics_provider.h"
#include "account/locale_provider.h"
#include "account/organisation_provider.h"
#include "account/tags_provider.h"
#include "account/user_settings_provider.h"
#include "app/main_window.h"
#include "app/post_sign_in_watcher.h"
#include "app/service_page_opener.h"
#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "device/firmware/firmware_update_provider.h"
#include "device/force_data_container.h"
#include "labels/serial_label_printer.h"
#include "live/choice_provider.h"
#include "live/cop_conditions_manager.h"
#include "manufacturing/label_menu_actions.h"
#include "platform/asset_locator.h"
#include "platform/build_settings.h"
#include "platform/crash_reporter.h"
#include "shell/recording_page.h"
#include "shell/shell_services.h"
#include "shell/update_status.h"
#include "widgets/firmware_dialogs_registration.h"
#include "widgets/multimedia_video_controller.h"
#include "widgets/pick_old_dataset_dialog.h"
#include "widgets/recording_dialogs.h"

namespace vg {

AppRoot::AppRoot(MainWindow& window, ViewDialogHost& dialogs, ServiceRegistry& registry,
                 FileLauncher& launcher, JumpInstructionsLoader& jumpInstructions,
                 Environment environment, QObject* parent)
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
                 registry.get<TagsProvider>(),
                 registry.get<CopConditionsManager>()} {
    // The live pogo and centre-of-pressure providers are first looked up (and so created)
    // here once they exist; so are the providers the root creates itself.

    // The dialogs the device link and the close guard open by name; the tare dialog reads the
    // connected device from the facade.
    registerRecordingDialogs(dialogs, providers_.forceDataContainer, &providers_.deviceConnection,
                             launcher);
    registerPickOldDatasetDialog(dialogs, providers_.deviceConnection);
    registerFirmwareDialogs(dialogs, registry.get<FirmwareUpdateProvider>(),
                            providers_.deviceConnection);

    // The forced-update check replaces this status once it exists; until then the running
    // version is never refused.
    updates_ = std::make_unique<FixedUpdateStatus>(environment.settings.version,
                                                   environment.settings.build);
    shell_ = std::make_unique<ShellServices>(ShellServices{
        .container = providers_.forceDataContainer,
        .devices = providers_.deviceConnection,
        .choice = providers_.choice,
        .userSettings = providers_.userSettings,
        .locale = providers_.locale,
        .auth = providers_.auth,
        .organisation = providers_.organisation,
        .copConditions = providers_.copConditions,
        .updates = *updates_,
        .dialogs = dialogs,
        .crashReporter = environment.crashReporter,
        .clock = environment.clock,
        .assets = environment.assets,
        .jumpInstructions =
            JumpInstructionsSources{jumpInstructions, QUrl(environment.settings.cloudUrl),
                                    MultimediaVideoController::factory()},
        .supportEmail = environment.settings.supportEmail,
        .version = environment.settings.version,
        .adminActions = {},
        .livePlotColumn = {},
        .csvSavingTab = environment.csvSavingTab,
        .isometricMinForceSlider = {},
    });
    wireAdminActions(dialogs, registry, *window.pageStack());
    recordingPage_ = new RecordingPage(*shell_);
    window.pageStack()->addWidget(recordingPage_);
    window.pageStack()->setCurrentWidget(recordingPage_);
    postSignInWatcher_ = std::make_unique<PostSignInWatcher>(providers_.organisation, dialogs);
}

AppRoot::~AppRoot() {
    // The page holds references into the services: it goes first.
    delete recordingPage_;
}

void AppRoot::wireAdminActions(ViewDialogHost& dialogs, ServiceRegistry& registry,
                               QStackedWidget& pages) {
    // The service entries whose screens exist; the others stay disabled until theirs do.
    labelActions_ = std::make_unique<LabelMenuActions>(dialogs, registry.get<SerialLabelPrinter>());
    LabelMenuActions* actions = labelActions_.get();
    shell_->adminActions.accessoryLabels = [actions] { actions->openAccessoryLabelDialog(); };
    shell_->adminActions.testLogisticsLabel = [actions] { actions->createTestLogisticsLabel(); };
    // Owned by this root through its parent; the page it pushes goes with the window.
    auto* servicePage = new ServicePageOpener(pages, dialogs, registry, providers_.organisation,
                                              shell_->clock, this);
    shell_->adminActions.firmwareUpdatePage = [servicePage] { servicePage->open(); };
}

}  // namespace vg
