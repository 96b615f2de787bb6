#include "app/application.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "account/safe_shared_preferences.h"
#include "account/user_settings_provider_local.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "app/window_close_logic.h"
#include "app/window_start_size.h"
#include "core/debug_log.h"
#include "device/force_data_container.h"
#include "l10n/localization_scope.h"
#include "platform/crash_reporter.h"
#include "platform/web_api_key.h"
#include "widgets/app_theme.h"
#include "widgets/desktop_file_launcher.h"
#include "widgets/widget_dialog_host.h"

namespace vg {

namespace {

void log(const QString& message) {
    DebugLog::write("App", message.toStdString());
}

QString preferencesFolder(const BuildSettings& settings) {
    if (!settings.preferencesFolder.isEmpty())
        return settings.preferencesFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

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
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        AppTheme::apply(*application, options_.systemTextScale);

    localization_ = std::make_unique<LocalizationScope>();
    crashReporter_ = std::make_unique<CrashReporter>(*clock_);
    preferences_ =
        std::make_unique<SafeSharedPreferences>(preferencesFolder(options_.settings), *clock_);
    // The window as the host makes it: hidden until start-up shows it.
    window_ = std::make_unique<MainWindow>();
    dialogHost_ = std::make_unique<WidgetDialogHost>(window_.get(), *clock_);
    registry_ = std::make_unique<ServiceRegistry>();

    // A change made just before quitting still reaches the file.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { preferences_->flush(); });
    connect(window_.get(), &MainWindow::closeAllowed, this, [this] { preferences_->flush(); });
}

Application::~Application() {
    // Dialogs first (their waiters are answered), then what the screens use, then the window.
    dialogHost_.reset();
    root_.reset();
    registry_.reset();
    window_.reset();
    preferences_->flush();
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
            *window_, [this] { return registry_->find<ForceDataContainer>(); }, *dialogHost_);
        // 3. The window shows from the event loop; the later steps do not wait for it.
        step(QString::fromLatin1(stepWindowStartSize));
        setWindowStartSize(*window_, [this] { step(QString::fromLatin1(stepWindowShown)); });
        // 4.
        step(QString::fromLatin1(stepWebApiKey));
        WebApiKey::set(options_.settings.webApiKey);
        // 5.
        step(QString::fromLatin1(stepServiceLocator));
        co_await setupServiceLocator();
        // 6.
        step(QString::fromLatin1(stepLocale));
        setLocale();
        // 7.
        step(QString::fromLatin1(stepCrashReporting));
        runWithCrashReporting();
    } catch (const std::exception& e) {
        const QString message = QStringLiteral("Start-up failed: ") + QString::fromUtf8(e.what());
        log(message);
        emit startupFailed(message);
        QCoreApplication::exit(1);
        co_return;
    }
    started_ = true;
    emit started();
}

QCoro::Task<> Application::setupServiceLocator() {
    ServiceRegistry& registry = *registry_;
    // The entries in their binding order: later entries look earlier ones up.
    registry.registerSingleton(QStringLiteral("ForceDataContainer"),
                               std::make_unique<ForceDataContainer>(*clock_));
    step(QStringLiteral("register ForceDataContainer"));
    slot(QStringLiteral("DeviceConnectionProvider"));
    slot(QStringLiteral("AuthProviderInterface"));
    slot(QStringLiteral("AfterConnectionDialogManager"));
    slot(QStringLiteral("OrganisationProvider"));
    slot(QStringLiteral("TagsProvider"));

    // Registered only once loaded: no lookup ever sees default values in place of the user's.
    auto userSettings = std::make_unique<UserSettingsProviderLocal>(*preferences_);
    co_await userSettings->ensureInitialized();
    registry.registerSingleton<UserSettingsProvider>(QStringLiteral("UserSettingsProvider"),
                                                     std::move(userSettings));
    step(QStringLiteral("register UserSettingsProvider"));

    slot(QStringLiteral("FavoriteMetricsProvider"));
    slot(QStringLiteral("ChoiceProvider"));
    slot(QStringLiteral("LivePogoJumpAnalysisProvider"));
    slot(QStringLiteral("CopProvider"));
    slot(QStringLiteral("LocaleProvider"));
    slot(QStringLiteral("UsbFirmwareUploader"));
    slot(QStringLiteral("FirmwareUpdateProvider"));
    slot(QStringLiteral("LiveIsometricAnalysisProvider"));
}

void Application::setLocale() {
    // Until the saved UI language is restored here, the texts are English.
    localization_->load(Locale("en"));
}

void Application::runWithCrashReporting() {
    CrashReportOptions options;
    options.dsn = options_.settings.crashDsn;
    options.release = QStringLiteral("vigrant@") + options_.settings.versionWithBuild();
    // Tracing, profiling and session replay are not part of this client: nothing but the
    // events the application captures leaves the machine.
    crashReporter_->start(options);
    root_ = std::make_unique<AppRoot>(*window_, *dialogHost_, *registry_, *launcher_,
                                      options_.settings.versionWithBuild());
}

}  // namespace vg
