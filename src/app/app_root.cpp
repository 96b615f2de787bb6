/*
 * Builds the objects behind the main window: it takes shared providers from the registry, creates
 * further live analysis providers itself, and registers dialogs, results pages and live pages with
 * the parts that open them. The registrations store closures that run long after the constructor,
 * so they hold pointers and references to objects that must live as long as they can be called.
 * The order in the constructor matters, because later steps dereference what earlier ones made. On
 * destruction the pages go first, then the services they use.
 */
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
#include "app/balance_wiring.h"
#include "app/force_update_status.h"
#include "app/golf_wiring.h"
#include "app/live_isometric_wiring.h"
#include "app/live_tabs_wiring.h"
#include "app/main_window.h"
#include "app/manufacturing_workflow_opener.h"
#include "app/page_stack.h"
#include "app/post_sign_in_watcher.h"
#include "app/service_page_opener.h"
#include "app/service_registry.h"
#include "app/signed_in_raw_csv.h"
#include "device/device_connection_provider.h"
#include "device/firmware/firmware_dialogs.h"
#include "device/firmware/firmware_update_provider.h"
#include "device/force_data_container.h"
#include "labels/serial_label_printer.h"
#include "live/choice_provider.h"
#include "live/cop_conditions_manager.h"
#include "live/live_golf_swing_provider.h"
#include "live/live_isometric_analysis_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "live_views/bodyweight_dialog.h"
#include "live_views/live_plot_column.h"
#include "live_views/live_view_services.h"
#include "live_views/pogo_jump_results_page.h"
#include "live_views/pogos_live_widget.h"
#include "live_views/results_navigation.h"
#include "manufacturing/label_menu_actions.h"
#include "platform/asset_locator.h"
#include "platform/build_settings.h"
#include "platform/crash_reporter.h"
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "results/isometric_results_source.h"
#include "results/jump_comparison_dialog.h"
#include "results/jump_result_card.h"
#include "results/jump_results_page.h"
#include "results/jump_results_source.h"
#include "saving/saving_flow.h"
#include "shell/app_bar_page.h"
#include "shell/connect_device_dialog.h"
#include "shell/recording_page.h"
#include "shell/shell_services.h"
#include "shell/update_status.h"
#include "widgets/firmware_dialogs_registration.h"
#include "widgets/multimedia_video_controller.h"
#include "widgets/pick_old_dataset_dialog.h"
#include "widgets/recording_dialogs.h"

namespace vg {

namespace {

// Name and arguments are locals of the coroutine, so they stay in its frame until the dialog's
// task ends; `host` is only referred to and has to outlive the dialog.
QCoro::Task<> openSavingDialog(ViewDialogHost& host) {
    QString name = QString::fromLatin1(SavingFlow::dialogName);
    QVariantMap noArguments;
    co_await host.openDialog(std::move(name), std::move(noArguments));
}

// The results pages' Back: leaves every page above the recording page.
std::function<void()> popToFirstRoute(QStackedWidget& pages) {
    // The returned function holds a bare pointer and does not own the stack, so it may be called
    // only while the stack exists.
    QStackedWidget* stack = &pages;
    return [stack] { closePagesAboveFirst(*stack); };
}

// The results pages' Save data: the saving dialog, not waited for.
std::function<void()> savingDialogOpener(ViewDialogHost& dialogs) {
    ViewDialogHost* host = &dialogs;
    return [host] { runDetached(openSavingDialog(*host), "AppRoot", "saving dialog"); };
}

}  // namespace

// Wires everything in one pass: providers first, then dialogs and results pages, then the shell
// services and last the recording page built on them. Registry, dialogs, launcher and jump
// instructions are kept by reference and must outlive the root. So must the window, because the
// destructor empties its page stack.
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
                 registry.get<CopConditionsManager>()},
      liveJump_(std::make_unique<LiveJumpAnalysisProvider>(providers_.forceDataContainer,
                                                           providers_.choice, environment.clock,
                                                           &environment.crashReporter)),
      navigation_(new ResultsNavigation(
          environment.clock, providers_.forceDataContainer,
          [this, &window](QWidget* page) {
              // Results pages show the application's app bar above them.
              auto* framed = new AppBarPage(page, *shell_);
              // The page has to be in the stack before it can be made current. `shell_` is
              // dereferenced only when a page is shown, so no results page may be opened before
              // the constructor has filled it.
              window.pageStack()->addWidget(framed);
              window.pageStack()->setCurrentWidget(framed);
          },
          this)),
      window_(window) {
    // The live pogo and centre-of-pressure providers are first looked up (and so created)
    // here once they exist; so are the providers the root creates itself.

    // The dialogs the device link and the close guard open by name; the tare dialog reads the
    // connected device from the facade.
    std::function<CloudSavesRunning()> cloudSaves = environment.cloudSaves;
    // An empty std::function throws when called, so a missing source is replaced by one that
    // reports a default CloudSavesRunning.
    if (!cloudSaves)
        cloudSaves = [] { return CloudSavesRunning{}; };
    registerRecordingDialogs(dialogs, providers_.forceDataContainer, &providers_.deviceConnection,
                             launcher, std::move(cloudSaves));
    registerPickOldDatasetDialog(dialogs, providers_.deviceConnection);
    registerFirmwareDialogs(dialogs, registry.get<FirmwareUpdateProvider>(),
                            providers_.deviceConnection);
    // Needs `liveJump_` and `navigation_`, which the initializer list has already made.
    registerJumpResults(window, dialogs, launcher, environment);
    // Set before registerPogoResults, which copies this pointer into its closures;
    // registerPogoLivePage reads it later as well.
    pogo_ = &registry.get<LivePogoJumpAnalysisProvider>();
    registerPogoResults(window, dialogs, launcher, environment);
    liveGolf_ = std::make_unique<LiveGolfSwingProvider>(providers_.forceDataContainer,
                                                        providers_.choice, environment.clock);
    golf_wiring::registerGolfResults(*navigation_, *liveGolf_, providers_.userSettings,
                                     environment.clock, *window.pageStack(), dialogs);
    balance_wiring::wireBalanceTest(registry, dialogs, environment.clock, environment.assets);
    // Unlike the providers fetched with `get`, this one may be absent. Then the isometric dialog,
    // navigation and results page are not registered here, and the live column gets no isometric
    // page further down.
    liveIsometric_ = registry.find<LiveIsometricAnalysisProvider>();
    if (liveIsometric_ != nullptr) {
        LiveIsometricWiring::registerBodyweightDialog(dialogs, providers_.forceDataContainer,
                                                      environment.clock, providers_.userSettings,
                                                      *liveIsometric_);
        LiveIsometricWiring::wireNavigation(*navigation_, *liveIsometric_, *liveJump_);
        registerIsometricResults(window, dialogs, launcher, environment);
    }

    // The version check; its message waits for the window to be shown.
    forceUpdate_ = std::make_unique<ForceUpdateProvider>(
        environment.settings, HttpClient(environment.clock), dialogs, launcher,
        [&window] { return window.isVisible(); });
    // Refers to the provider made just above, so the two have to be created in this order.
    updates_ = std::make_unique<ForceUpdateStatus>(*forceUpdate_);
    // Has to be set before the shell services are put together: adminActions runs inside that
    // initializer and passes the ports to the manufacturing workflow.
    serialPorts_ = environment.serialPorts;
    changers_ = std::make_unique<CloudOrganisationChangers>(Urls(environment.settings),
                                                            HttpClient(environment.clock));
    // Designated initializers are evaluated in the order written, and `shell_` is assigned only
    // after all of them. Code called directly from here, such as adminActions, therefore cannot
    // use `shell_`, while the live column factory runs only when it is called.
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
        .adminActions = adminActions(dialogs, registry, *window.pageStack(), environment.clock),
        .livePlotColumn = [this, &dialogs, &clock = environment.clock,
                           crashReporter = &environment.crashReporter, &registry,
                           &assets = environment.assets]() -> QWidget* {
            // The clock, crash reporter and assets are captured one by one because the
            // `environment` parameter ends with the constructor, while this factory can be called
            // later. The column is handed to the caller, and the root keeps a plain pointer for
            // livePlotColumn(); another call would replace that pointer.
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
                .showConnectDeviceDialog = [&dialogs] { showConnectDeviceDialog(dialogs); },
            });
            // The column's own services are passed on, so its pages work with the same providers
            // and navigation as the column itself.
            registerPogoLivePage(*liveColumn_, liveColumn_->services());
            balance_wiring::registerCopPage(*liveColumn_, registry, providers_.favoriteMetrics,
                                            assets);
            golf_wiring::registerMovementPage(*liveColumn_, *liveGolf_);
            if (liveIsometric_ != nullptr)
                LiveIsometricWiring::registerPage(*liveColumn_, liveColumn_->services(),
                                                  *liveIsometric_, &assets);
            return liveColumn_;
        },
        .csvSavingTab = environment.csvSavingTab,
        .isometricMinForceSlider = LiveIsometricWiring::minForceSlider(
            providers_.deviceConnection, providers_.userSettings, environment.clock),
    });
    // Built from the finished shell services, so this cannot move above their assignment.
    recordingPage_ = new RecordingPage(*shell_);
    live_tabs_wiring::answerTabsWhileRecording(*recordingPage_->tabs(),
                                               providers_.forceDataContainer, dialogs);
    // The results pages' Back closes everything above the first page, so the recording page has to
    // stay at the bottom of the stack.
    window.pageStack()->addWidget(recordingPage_);
    window.pageStack()->setCurrentWidget(recordingPage_);
    postSignInWatcher_ = std::make_unique<PostSignInWatcher>(providers_.organisation, dialogs);
}

// Sets up the jump results page: a source over the live jump provider, the services the page works
// with, and the functions through which it opens the comparison, saves or goes back. The result is
// registered with navigation under the jump type.
void AppRoot::registerJumpResults(MainWindow& window, ViewDialogHost& dialogs,
                                  FileLauncher& launcher, const Environment& environment) {
    // Kept in a member because the services below refer to it and the page factory is used after
    // this method has returned.
    jumpResults_ =
        std::make_unique<ProviderJumpResultsSource<LiveJumpAnalysisProvider>>(*liveJump_);
    const JumpResultsServices services{
        *jumpResults_,
        providers_.favoriteMetrics,
        providers_.userSettings,
        environment.preferences.getInstance(),
        dialogs,
        environment.clock,
        TagChooserServices{providers_.tags, dialogs, launcher, QUrl(environment.settings.cloudUrl)},
        dialogs,
        [](std::shared_ptr<const SingleJumpResult> jump,
           const JumpCardOptions& options) -> QWidget* {
            // These options are filled by position, so their order must match the fields of
            // JumpResultCard::Options; two swapped values of the same type would still compile.
            return new JumpResultCard(
                std::move(jump),
                JumpResultCard::Options{options.unit, options.chosen, options.withShadow,
                                        options.comparisonMode, options.selectedForComparison,
                                        options.canBeSelected, options.comparisonOrder,
                                        options.maxTextScale});
        }};
    // Taken as pointers so that the closure below can copy them. Capturing `environment` by
    // reference would dangle, as it is the constructor's parameter.
    SafeSharedPreferences* preferences = &environment.preferences;
    FavoriteMetricsProvider* favourites = &providers_.favoriteMetrics;
    UserSettingsProvider* settings = &providers_.userSettings;
    const RawCsvFetcher fetch = signedInRawCsvFetcher(environment.settings, environment.clock,
                                                      providers_.auth, providers_.organisation);
    // The overlays' image export saves through the dialog host's save-file dialog.
    const GraphServices graphs{dialogs, dialogs, environment.clock, settings};
    const JumpResultsOpeners openers{
        .openComparison =
            [&window, preferences, favourites, settings, fetch, graphs](
                JumpResultsSource::Jump first, JumpResultsSource::Jump second,
                std::function<void()> onClosed) {
                // The unit is read when the comparison opens, not when the page is registered, so
                // a unit changed in between is used.
                const JumpComparisonServices comparison{preferences, favourites,
                                                        settings->selectedUnit(), fetch, graphs};
                JumpComparisonDialog::show(&window, std::move(first), std::move(second), comparison,
                                           std::move(onClosed));
            },
        .openSaving = savingDialogOpener(dialogs),
        .popToFirstRoute = popToFirstRoute(*window.pageStack()),
    };
    navigation_->registerResultsPage(AnalysisType::jump, jumpResultsPageFactory(services, openers));
}

// Registers the four pogo entries: results page, clearing, the action that starts an analysis, and
// the bodyweight dialog. `pogo_` must be set beforehand, since it is dereferenced here and copied
// into the closures.
void AppRoot::registerPogoResults(MainWindow& window, ViewDialogHost& dialogs,
                                  FileLauncher& launcher, const Environment& environment) {
    const PogoResultsServices services{
        providers_.userSettings, environment.clock,
        TagChooserServices{providers_.tags, dialogs, launcher, QUrl(environment.settings.cloudUrl)},
        dialogs, dialogs};
    const PogoResultsOpeners openers{.popToFirstRoute = popToFirstRoute(*window.pageStack()),
                                     .openSaving = savingDialogOpener(dialogs)};
    // Local copies let the closures capture these two pointers without capturing `this`.
    LivePogoJumpAnalysisProvider* pogo = pogo_;
    ResultsNavigation* navigation = navigation_;
    navigation_->registerResultsPage(AnalysisType::pogo,
                                     pogoJumpResultsPageFactory(*pogo, services, openers));
    navigation_->registerClear(AnalysisType::pogo, [pogo] { pogo->clear(); });
    // The page is pushed 100 ms on, over the analysis that runs meanwhile.
    navigation_->registerAction(AnalysisType::pogo, [navigation, pogo] {
        // The open request comes first, then the jump and isometric results are cleared, then the
        // analysis runs. Pogo is not in the cleared list, as its own provider is about to analyse.
        navigation->openResultsPage(AnalysisType::pogo);
        navigation->clearResults({AnalysisType::jump, AnalysisType::isometric});
        pogo->analyseData();
    });
    // The callback passes the optional on unchanged, so a dialog result without a weight reaches
    // the provider as no value instead of as 0.
    registerBodyweightMeasurementDialog(
        dialogs, QString::fromLatin1(recording_dialogs::pogoBodyweightMeasurement),
        providers_.forceDataContainer, environment.clock, providers_.userSettings,
        [pogo](std::optional<double> newtons) { pogo->setBodyweightN(newtons); });
}

// The closure copies `services`, so it does not depend on the lifetime of the argument. The copy
// still refers to the same providers, which must exist whenever the column makes the page.
void AppRoot::registerPogoLivePage(LivePlotColumn& column, const LiveViewServices& services) {
    LivePogoJumpAnalysisProvider* pogo = pogo_;
    column.registerPage(AnalysisType::pogo, [services, pogo]() -> QWidget* {
        return new PogosLiveWidget(services, *pogo);
    });
}

// The constructor creates the changers, so the reference holds for the life of the root and no
// longer.
OrganisationChangers& AppRoot::organisationChangers() const {
    return *changers_;
}

// Set by the live column factory in the shell services, so the pointer means something only once
// that factory has been called. The caller does not get ownership.
LivePlotColumn* AppRoot::livePlotColumn() const {
    return liveColumn_;
}

// The deletion is done in the destructor's body because members are destroyed only after it.
// QObject children such as `navigation_` go later still, in the base class destructor.
AppRoot::~AppRoot() {
    // The pages (the recording page and the results pages pushed over it) hold references
    // into the services and observe the providers that go with the root: they go first.
    QStackedWidget* pages = window_.pageStack();
    // Works from the top down and reads the count anew each round, so the recording page at the
    // bottom goes last.
    while (pages->count() > 0) {
        QWidget* page = pages->widget(pages->count() - 1);
        // removeWidget only takes the page out of the stack and does not delete it. The delete is
        // immediate, since a deferred one could run after the services the page refers to are
        // gone.
        pages->removeWidget(page);
        delete page;
    }
    recordingPage_ = nullptr;
}

// Creates the objects behind the admin menu and returns closures that call them. It runs while the
// shell services are being initialised and replaces `labelActions_`, so a second call would leave
// the label closures of the first with a dangling pointer.
AdminActions AppRoot::adminActions(ViewDialogHost& dialogs, ServiceRegistry& registry,
                                   QStackedWidget& pages, Clock& clock) {
    labelActions_ = std::make_unique<LabelMenuActions>(dialogs, registry.get<SerialLabelPrinter>());
    LabelMenuActions* actions = labelActions_.get();
    // Owned by this root through its parent; the page it pushes goes with the window.
    auto* servicePage =
        new ServicePageOpener(pages, dialogs, registry, providers_.organisation, clock, this);
    // Parented to the root like the service page opener, so the pointer captured below stays valid
    // until the root's children are deleted.
    auto* workflow = new ManufacturingWorkflowOpener(dialogs, registry, providers_.organisation,
                                                     clock, serialPorts_, this);
    FirmwareUpdateProvider* firmware = &registry.get<FirmwareUpdateProvider>();
    ViewDialogHost* host = &dialogs;
    // The closures run after this method has returned, so each captures copies of the pointers and
    // none refers to a local.
    return AdminActions{
        .manufacturingWorkflow = [workflow] { workflow->open(); },
        .accessoryLabels = [actions] { actions->openAccessoryLabelDialog(); },
        .firmwareUpdatePage = [servicePage] { servicePage->open(); },
        // The connected device's update, not the wireless module's.
        .firmwareUpdateDialog =
            [host, firmware] {
                // Started detached, so the menu action returns without waiting for the dialog; the
                // host and the provider must outlive the running task.
                runDetached(showFirmwareUpdateDialog(*host, *firmware, false), "AppRoot",
                            "firmware update dialog");
            },
        .testLogisticsLabel = [actions] { actions->createTestLogisticsLabel(); },
    };
}

}  // namespace vg

#include "moc_app_root.cpp"
