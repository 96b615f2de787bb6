#include "app/application.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>

#include "account/cloud_database.h"
#include "account/favorite_metrics_provider_local.h"
#include "account/jump_instructions_loader.h"
#include "account/list_session.h"
#include "account/locale_provider.h"
#include "account/organisation_lists.h"
#include "account/organisation_provider.h"
#include "account/safe_shared_preferences.h"
#include "account/sign_in_session.h"
#include "account/tags_provider.h"
#include "account/user_settings_provider_local.h"
#include "account/windows_auth_provider.h"
#include "app/app_root.h"
#include "app/balance_wiring.h"
#include "app/choice_lookup.h"
#include "app/connect_dialog_lookup.h"
#include "app/live_analysis_lookup.h"
#include "app/live_isometric_wiring.h"
#include "app/main_window.h"
#include "app/manufacturing_registration.h"
#include "app/page_stack.h"
#include "app/saving_wiring.h"
#include "app/service_registry.h"
#include "app/window_close_logic.h"
#include "app/window_start_size.h"
#include "core/debug_log.h"
#include "device/ble/ble_central_factory.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "device/lib_serial_port.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live/choice_provider.h"
#include "live/cop_conditions_manager.h"
#include "live/cop_provider.h"
#include "live/live_isometric_analysis_provider.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "platform/crash_reporter.h"
#include "platform/credential_store.h"
#include "platform/process_runner.h"
#include "platform/tool_locator.h"
#include "platform/urls.h"
#include "platform/web_api_key.h"
#include "shell/connect_device_dialog.h"
#include "widgets/app_theme.h"
#include "widgets/desktop_file_launcher.h"
#include "widgets/widget_dialog_host.h"

namespace vg {

namespace {

void logApplication(const QString& message) {
    DebugLog::write("App", message.toStdString());
}

QString preferencesFolder(const BuildSettings& settings) {
    if (!settings.preferencesFolder.isEmpty())
        return settings.preferencesFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

ToolLocatorSettings toolLocatorSettings(const BuildSettings& settings) {
    ToolLocatorSettings tools{.toolsFolder = settings.toolsFolder, .toolPaths = {}};
    for (const auto& [key, path] : settings.toolPaths)
        tools.toolPaths[key.toStdString()] = path;
    return tools;
}

// The scripts' folder of the settings, else the one an installation puts beside the
// executable (never one found from the working directory).
QString firmwareTestScriptFolder(const BuildSettings& settings, const QString& executableFolder) {
    if (!settings.firmwareTestScriptFolder.isEmpty())
        return settings.firmwareTestScriptFolder;
    return QDir::cleanPath(executableFolder +
                           "/submodules/vigrant_cloud_models/test/firmware_testing_scripts");
}

// The firmware folder of the settings, else the one an installation puts beside the
// executable, where the packaged images are installed.
QString firmwareFolder(const BuildSettings& settings, const QString& executableFolder) {
    if (!settings.firmwareFolder.isEmpty())
        return settings.firmwareFolder;
    return QDir::cleanPath(executableFolder + "/firmware");
}

BleCentralKind bleCentralKind(const BuildSettings& settings) {
    return settings.bluetoothCentral == QLatin1String("simulated") ? BleCentralKind::simulated
                                                                   : BleCentralKind::system;
}

// The organisation of a run without sign-in: no teams, no athletes, nothing fetched.
class NoOrganisation final : public OrganisationLists {
  public:
    const std::vector<Team>& teams() const override { return teams_; }
    const std::vector<AthleteMetadata>& athletes() const override { return athletes_; }
    bool isAthlete() const override { return false; }
    std::optional<std::string> linkedAthleteId() const override { return std::nullopt; }
    bool isFetchingData() const override { return false; }

  private:
    std::vector<Team> teams_;
    std::vector<AthleteMetadata> athletes_;
};

}  // namespace

Application::Application(AppOptions options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      clock_(options_.clock != nullptr ? options_.clock : &Clock::system()),
      assets_(AssetLocator::find(options_.settings.assetsFolder, options_.executableFolder)),
      textScale_(AppTheme::clampTextScale(options_.systemTextScale)) {
    if (options_.fileLauncher == nullptr)
        desktopLauncher_ = std::make_unique<DesktopFileLauncher>();
    launcher_ = options_.fileLauncher != nullptr ? options_.fileLauncher : desktopLauncher_.get();
    AppTheme::loadFonts(assets_);
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        AppTheme::apply(*application, options_.systemTextScale);
        // Every window's icon (title bar, task bar, window switcher) on every platform; the
        // Windows executable carries the same icon for the shell.
        QApplication::setWindowIcon(QIcon(assets_.path(QString::fromLatin1(iconAsset))));
    }

    localization_ = std::make_unique<LocalizationScope>();
    crashReporter_ = std::make_unique<CrashReporter>(*clock_);
    preferences_ = std::make_unique<SafeSharedPreferences>(
        preferencesFolder(options_.settings), *clock_,
        [this](const QString& filePath) { return openPreferences(filePath); });
    // Opened before anything uses it, so that every service reads the same store. A file that
    // cannot be read (a folder in its place, no rights, a pipe, too large) gives a store kept
    // in memory: the start goes on with the defaults and the user is told once the window is
    // up.
    preferences_->open();
    credentials_ = makeCredentialStore(options_.settings.credentialStore);
    // The window as the host makes it: hidden until start-up shows it.
    window_ = std::make_unique<MainWindow>();
    dialogHost_ = std::make_unique<WidgetDialogHost>(window_.get(), *clock_);
    registry_ = std::make_unique<ServiceRegistry>();
    serialPorts_ =
        options_.serialPorts ? options_.serialPorts : std::make_shared<LibSerialPortEnumerator>();
    processRunner_ = std::make_unique<ProcessRunner>(*clock_);
    toolLocator_ = std::make_unique<ToolLocator>(toolLocatorSettings(options_.settings),
                                                 options_.executableFolder);
    choiceLookup_ = std::make_unique<ChoiceLookup>(*registry_);
    liveAnalysisLookup_ = std::make_unique<LiveAnalysisLookup>(*registry_);
    connectDialogLookup_ = std::make_unique<ConnectDialogLookup>(*registry_);
    jumpInstructions_ = std::make_unique<JumpInstructionsLoader>(assets_);

    // A change made just before quitting still reaches the file.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { preferences_->flush(); });
    connect(window_.get(), &MainWindow::closeAllowed, this, [this] { preferences_->flush(); });
}

Application::~Application() {
    // A cloud save under way ends first, while the saving dialog waiting on it, and all it
    // tells of the end, are still there.
    if (registry_)
        if (auto* organisation = registry_->find<OrganisationProvider>())
            organisation->endSaves();
    // Dialogs first (their waiters are answered), then what the screens use, then the window.
    dialogHost_.reset();
    root_.reset();
    saving_.reset();
    registry_.reset();
    window_.reset();
    preferences_->flush();
}

std::unique_ptr<PreferencesStore> Application::openPreferences(const QString& filePath) {
    try {
        return PreferencesStore::open(filePath, *clock_);
    } catch (const PreferencesReadError& e) {
        logApplication(QStringLiteral("Settings are not kept this run: ") +
                       QString::fromUtf8(e.what()));
        unkeptPreferencesFile_ = filePath;
        return PreferencesStore::notKept(filePath, *clock_);
    }
}

TitledSnackbar Application::settingsNotKeptNotice(const QString& filePath) {
    const auto texts = AppLocalizations::of();
    TitledSnackbar notice;
    notice.title = QString::fromStdString(texts->settingsNotKeptTitle());
    notice.message = QString::fromStdString(
        texts->settingsNotKeptMessage(QDir::toNativeSeparators(filePath).toStdString()));
    notice.color = snackbar_colors::orange;
    notice.duration = settingsNotKeptNoticeDuration;
    notice.icon = QStringLiteral("warning");
    return notice;
}

void Application::tellIfSettingsAreNotKept() {
    // Once the window is up and the language restored, and only once.
    if (unkeptPreferencesFile_.isEmpty() || !started_ || !windowShown_)
        return;
    dialogHost_->showSnackbar(settingsNotKeptNotice(unkeptPreferencesFile_));
    unkeptPreferencesFile_.clear();
}

void Application::step(const QString& name) {
    steps_ << name;
}

void Application::slot(const QString& name) {
    // A service whose implementation comes later keeps its place in the order.
    steps_ << QStringLiteral("slot ") + name;
}

void Application::start() {
    startup_.emplace(initializeApp());
}

QCoro::Task<> Application::initializeApp() {
    try {
        // 1. The UI binding: Qt's application object is the binding; nothing of its own.
        step(QString::fromLatin1(stepBinding));
        // 2. The close guard. It finds the force data container when a close comes.
        step(QString::fromLatin1(stepCloseHandler));
        WindowCloseLogic::init(
            *window_, [this] { return registry_->find<ForceDataContainer>(); },
            [this] { return saving_ ? saving_->cloudSavesRunning() : CloudSavesRunning{}; },
            *dialogHost_);
        // 3. The window shows from the event loop; the later steps do not wait for it.
        step(QString::fromLatin1(stepWindowStartSize));
        setWindowStartSize(*window_, [this] {
            step(QString::fromLatin1(stepWindowShown));
            // For whoever times the start: the moment the window is on screen.
            DebugLog::write("Application", "Window shown");
            windowShown_ = true;
            tellIfSettingsAreNotKept();
        });
        // 4.
        step(QString::fromLatin1(stepWebApiKey));
        WebApiKey::set(options_.settings.webApiKey);
        // 5.
        step(QString::fromLatin1(stepServiceLocator));
        co_await setupServiceLocator();
        // 6.
        step(QString::fromLatin1(stepLocale));
        co_await setLocale();
        // 7.
        step(QString::fromLatin1(stepCrashReporting));
        runWithCrashReporting();
    } catch (const std::exception& e) {
        const QString message = QStringLiteral("Start-up failed: ") + QString::fromUtf8(e.what());
        logApplication(message);
        emit startupFailed(message);
        // From the event loop: a step may fail before the loop runs, when exit() is ignored.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        co_return;
    }
    started_ = true;
    tellIfSettingsAreNotKept();
    emit started();
}

QCoro::Task<> Application::setupServiceLocator() {
    ServiceRegistry& registry = *registry_;
    // The entries in their binding order: later entries look earlier ones up.
    registry.registerSingleton(QStringLiteral("ForceDataContainer"),
                               std::make_unique<ForceDataContainer>(*clock_));
    step(QStringLiteral("register ForceDataContainer"));

    // The facade reads the user settings only while a recording starts, long after they are
    // loaded, so it is built with them here; they are registered at their own place below.
    auto userSettings = std::make_unique<UserSettingsProviderLocal>(*preferences_);
    registry.registerSingleton(QStringLiteral("DeviceConnectionProvider"),
                               makeDeviceConnection(*userSettings));
    step(QStringLiteral("register DeviceConnectionProvider"));
    registerAccountServices();

    // Registered only once loaded: no lookup ever sees default values in place of the user's.
    co_await userSettings->ensureInitialized();
    registry.registerSingleton<UserSettingsProvider>(QStringLiteral("UserSettingsProvider"),
                                                     std::move(userSettings));
    step(QStringLiteral("register UserSettingsProvider"));

    auto favoriteMetrics = std::make_unique<FavoriteMetricsProviderLocal>(*preferences_);
    co_await favoriteMetrics->ensureInitialized();
    registry.registerSingleton<FavoriteMetricsProvider>(QStringLiteral("FavoriteMetricsProvider"),
                                                        std::move(favoriteMetrics));
    step(QStringLiteral("register FavoriteMetricsProvider"));

    auto choice = std::make_unique<ChoiceProvider>(organisationLists(),
                                                   registry.find<SignInSession>(), *clock_);
    choice->setDeviceConnection(&registry.get<DeviceConnectionProvider>());
    registry.registerSingleton(QStringLiteral("ChoiceProvider"), std::move(choice));
    step(QStringLiteral("register ChoiceProvider"));
    // Created by its first lookup, the root view's.
    registry.registerLazySingleton<LivePogoJumpAnalysisProvider>(
        QStringLiteral("LivePogoJumpAnalysisProvider"), [this] {
            return std::make_unique<LivePogoJumpAnalysisProvider>(
                registry_->get<ForceDataContainer>(), registry_->get<ChoiceProvider>(), *clock_,
                crashReporter_.get());
        });
    step(QStringLiteral("register LivePogoJumpAnalysisProvider"));
    // The balance test's conditions, one instance for the settings column, the example
    // playback and the centre-of-pressure test that takes them over.
    registry.registerSingleton(QStringLiteral("CopConditionsManager"),
                               std::make_unique<CopConditionsManager>(*preferences_));
    step(QStringLiteral("register CopConditionsManager"));
    balance_wiring::registerCopProvider(registry, *clock_);
    step(QStringLiteral("register CopProvider"));
    // Created by its first lookup, the restoring of the saved language below. Tables that
    // cannot be loaded are reported to the crash client; a language change needs nothing more
    // here, as the catalogues follow the announcement (setLocale).
    registry.registerLazySingleton<LocaleProvider>(QStringLiteral("LocaleProvider"), [this] {
        return std::make_unique<LocaleProvider>(*preferences_, assets_,
                                                LocaleProvider::reportingTo(*crashReporter_));
    });
    step(QStringLiteral("register LocaleProvider"));
    manufacturing().registerFirmwareUpdates(
        registry, options_.settings, firmwareFolder(options_.settings, options_.executableFolder));
    step(QStringLiteral("register UsbFirmwareUploader"));
    step(QStringLiteral("register FirmwareUpdateProvider"));
    registry.registerSingleton(QStringLiteral("LiveIsometricAnalysisProvider"),
                               makeLiveIsometricAnalysis(registry, *clock_, *crashReporter_));
    step(QStringLiteral("register LiveIsometricAnalysisProvider"));
    // The service side's own entries, after the application's table.
    manufacturing().registerManufacturingServices(
        registry, Urls(options_.settings), registry.get<AuthProviderInterface>(), *preferences_);
    step(QStringLiteral("register ManufacturingTools"));
    step(QStringLiteral("register SerialNumberService"));
    step(QStringLiteral("register SerialRecordKeeper"));
    step(QStringLiteral("register CalibrationService"));
    manufacturing().registerLabelPrinting(registry, options_.settings, assets_, *window_,
                                          *dialogHost_);
    step(QStringLiteral("register SerialLabelPrinter"));
}

ManufacturingRegistration Application::manufacturing() {
    return {.connection = registry_->get<DeviceConnectionProvider>(),
            .dialogs = *dialogHost_,
            .ports = *serialPorts_,
            .connectDialog = *connectDialogLookup_,
            .tools = ManufacturingTools{*processRunner_, *toolLocator_,
                                        firmwareTestScriptFolder(options_.settings,
                                                                 options_.executableFolder)},
            .clock = *clock_};
}

std::unique_ptr<DeviceConnectionProvider> Application::makeDeviceConnection(
    UserSettingsProvider& settings) {
    // The choice, the live analyses and the connect dialog come later in the start-up order
    // (or with the views): the facade reaches them through lookups at the time of each call.
    return std::make_unique<DeviceConnectionProvider>(DeviceConnectionProvider::Services{
        .container = registry_->get<ForceDataContainer>(),
        .dialogs = *dialogHost_,
        .ports = *serialPorts_,
        .settings = settings,
        .crashReporter = *crashReporter_,
        .choice = *choiceLookup_,
        .liveAnalysis = *liveAnalysisLookup_,
        .connectDialog = *connectDialogLookup_,
        .assets = assets_,
        .clock = *clock_,
        .bleCentral = makeBleCentral(bleCentralKind(options_.settings), *clock_),
    });
}

OrganisationLists& Application::organisationLists() {
    // The organisation provider of the sign-in, once a build registers one; without it the
    // choices offer no teams and no athletes.
    if (auto* organisation = registry_->find<OrganisationProvider>())
        return *organisation;
    if (!noOrganisation_)
        noOrganisation_ = std::make_unique<NoOrganisation>();
    return *noOrganisation_;
}

void Application::registerAccountServices() {
    ServiceRegistry& registry = *registry_;
    const Urls urls(options_.settings);
    auto& auth = registry.registerSingleton<AuthProviderInterface>(
        QStringLiteral("AuthProviderInterface"),
        std::make_unique<WindowsAuthProvider>(urls, WebApiKey::value(), *preferences_,
                                              *credentials_, *crashReporter_, *clock_));
    step(QStringLiteral("register AuthProviderInterface"));
    manufacturing().registerAfterConnectionDialogs(registry);
    step(QStringLiteral("register AfterConnectionDialogManager"));

    const CloudDatabase database(urls, HttpClient(*clock_));
    auto& organisation = registry.registerSingleton(
        QStringLiteral("OrganisationProvider"),
        std::make_unique<OrganisationProvider>(auth, database, *crashReporter_, *clock_));
    step(QStringLiteral("register OrganisationProvider"));
    auto& tags = registry.registerSingleton(
        QStringLiteral("TagsProvider"),
        std::make_unique<TagsProvider>(database, ListSession::of(auth), auth, *clock_));
    organisation.attachTags(&tags);
    step(QStringLiteral("register TagsProvider"));
}

QCoro::Task<> Application::setLocale() {
    LocaleProvider& locales = registry_->get<LocaleProvider>();
    // The catalogues follow every announced locale, so the screens retranslate.
    connect(&locales, &LocaleProvider::changed, this, [this, &locales] {
        try {
            localization_->load(locales.locale());
        } catch (const std::exception& e) {
            logApplication(QStringLiteral("Cannot load the texts of %1: %2")
                               .arg(QString::fromStdString(locales.locale().toString()),
                                    QString::fromUtf8(e.what())));
        }
    });
    localization_->load(Locale("en"));
    bool restored = false;
    try {
        co_await locales.loadSavedLocale();
        restored = true;
    } catch (const std::exception& e) {
        logApplication(QStringLiteral("Cannot restore the saved language: ") +
                       QString::fromUtf8(e.what()));
    }
    if (restored)
        co_return;
    // A stored language the store cannot give (a value of another type) must not keep the
    // application from starting, now or at any later start: English replaces it.
    try {
        Locale english("en");
        co_await locales.setLocale(std::move(english));
    } catch (const std::exception& e) {
        logApplication(QStringLiteral("Cannot store the language: ") + QString::fromUtf8(e.what()));
    }
}

void Application::runWithCrashReporting() {
    CrashReportOptions options;
    options.dsn = options_.settings.crashDsn;
    options.release = QStringLiteral("vigrant@") + options_.settings.versionWithBuild();
    // Tracing, profiling and session replay are not part of this client: nothing but the
    // events the application captures leaves the machine.
    crashReporter_->start(options);
    // A successful save leaves the results page for the first page of the stack.
    saving_ = SavingWiring::create(*dialogHost_, *registry_, *preferences_, assets_, *launcher_,
                                   options_.settings, *clock_, *crashReporter_, [this] {
                                       // The results pages close, as their Back does: a
                                       // hidden page would still answer its provider.
                                       closePagesAboveFirst(*window_->pageStack());
                                   });
    // The connect dialog, which the app bar, the start-recording button and the live views open
    // by its name; the device link closes it through the registry (ConnectDialogLookup).
    registry_->registerSingleton<ConnectDialogCloser>(
        QStringLiteral("ConnectDialogCloser"),
        std::make_unique<ConnectDeviceDialog>(*dialogHost_,
                                              registry_->get<DeviceConnectionProvider>(), *clock_));
    AppRoot::Environment environment{options_.settings, assets_, *crashReporter_, *clock_,
                                     *preferences_};
    if (saving_) {
        environment.csvSavingTab = saving_->csvSavingTab();
        environment.cloudSaves = [this] { return saving_->cloudSavesRunning(); };
    }
    environment.serialPorts = serialPorts_.get();
    root_ = std::make_unique<AppRoot>(*window_, *dialogHost_, *registry_, *launcher_,
                                      *jumpInstructions_, environment);
    if (saving_) {
        saving_->joinLiveJumps(root_->liveJumpAnalysis());
        saving_->joinLivePogo(root_->livePogoAnalysis());
        saving_->joinLiveGolf(root_->liveGolfSwing());
        if (registry_->isRegistered<CopProvider>())
            saving_->joinCop(registry_->get<CopProvider>());
    }
    if (saving_ && root_->liveIsometricAnalysis() != nullptr)
        saving_->joinLiveIsometric(*root_->liveIsometricAnalysis());
}

}  // namespace vg

#include "moc_application.cpp"
