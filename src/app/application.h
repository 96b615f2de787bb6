#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/asset_locator.h"
#include "platform/build_settings.h"
#include "platform/clock.h"
#include "platform/snackbar.h"

namespace vg {

class AppRoot;
class SavingWiring;
class ChoiceLookup;
class ConnectDialogLookup;
class CrashReporter;
class CredentialStore;
class DesktopFileLauncher;
class DeviceConnectionProvider;
class FileLauncher;
class JumpInstructionsLoader;
class LiveAnalysisLookup;
class LocalizationScope;
class MainWindow;
struct ManufacturingRegistration;
class OrganisationLists;
class PreferencesStore;
class ProcessRunner;
class SafeSharedPreferences;
class SerialPortEnumerator;
class ServiceRegistry;
class ToolLocator;
class UserSettingsProvider;
class WidgetDialogHost;

// How the application is started: the settings of this run and what the host knows.
struct AppOptions {
    BuildSettings settings = BuildSettings::compiledIn();
    // Where the executable lies (its data/ folder holds the assets of an installation).
    QString executableFolder;
    Clock* clock = nullptr;  // none: real time
    // The system's text scale (1 = normal); shown at most at 1.6.
    double systemTextScale = 1.0;
    // Opens saved files; none: the desktop's handler.
    FileLauncher* fileLauncher = nullptr;
    // The serial ports the manufacturing screens list and open; none: the system's.
    std::shared_ptr<SerialPortEnumerator> serialPorts;
};

// The application: its platform services, the service registry, the main window and the
// start-up sequence that fills them in a fixed order (initializeApp). Constructing it finds
// the assets, applies the theme and makes the (hidden) main window; start() runs the
// sequence from the event loop.
class Application : public QObject {
    Q_OBJECT

  public:
    // The application's icon, the one the Windows executable carries.
    static constexpr const char* iconAsset = "assets/icons/vigrant.ico";
    // The start-up steps as startupSteps() records them, in their order.
    static constexpr const char* stepBinding = "PointerEventFilterBinding";
    static constexpr const char* stepCloseHandler = "WindowCloseLogic::init";
    static constexpr const char* stepWindowStartSize = "setWindowStartSize";
    static constexpr const char* stepWebApiKey = "webApiKey";
    static constexpr const char* stepServiceLocator = "setupServiceLocator";
    static constexpr const char* stepLocale = "setLocale";
    static constexpr const char* stepCrashReporting = "runWithCrashReporting";
    // Recorded when the window has been shown (whenever that is).
    static constexpr const char* stepWindowShown = "window shown";

    // How long the window tells that the settings cannot be kept this run.
    static constexpr std::chrono::seconds settingsNotKeptNoticeDuration{12};

    // What the window shows when the preferences file at `filePath` cannot be read.
    static TitledSnackbar settingsNotKeptNotice(const QString& filePath);

    // Throws std::runtime_error when there is no assets folder: no window can be made. A
    // preferences file that cannot be read does not stop the start: the run uses the defaults,
    // writes nothing over the file and says so in the window.
    explicit Application(AppOptions options, QObject* parent = nullptr);
    ~Application() override;

    // Starts initializeApp; it runs on from the event loop and ends with started() (or
    // startupFailed(), after which the event loop is told to exit with 1).
    void start();
    QCoro::Task<> initializeApp();
    bool isStarted() const { return started_; }

    // Every step of the start-up as it ran, services and slots included.
    const QStringList& startupSteps() const { return steps_; }

    const BuildSettings& settings() const { return options_.settings; }
    const AssetLocator& assets() const { return assets_; }
    Clock& clock() const { return *clock_; }
    MainWindow& window() const { return *window_; }
    WidgetDialogHost& dialogHost() const { return *dialogHost_; }
    ServiceRegistry& registry() const { return *registry_; }
    CrashReporter& crashReporter() const { return *crashReporter_; }
    SafeSharedPreferences& preferences() const { return *preferences_; }
    AppRoot* root() const { return root_.get(); }
    double textScale() const { return textScale_; }

  signals:
    void started();
    void startupFailed(const QString& message);

  private:
    QCoro::Task<> setupServiceLocator();
    std::unique_ptr<DeviceConnectionProvider> makeDeviceConnection(UserSettingsProvider& settings);
    OrganisationLists& organisationLists();
    // The sign-in session, the organisation provider and the tag library.
    void registerAccountServices();
    // What the firmware and manufacturing entries are built with.
    ManufacturingRegistration manufacturing();
    QCoro::Task<> setLocale();
    void runWithCrashReporting();
    void step(const QString& name);
    void slot(const QString& name);
    // The store of the file, or one kept in memory when the file cannot be read.
    std::unique_ptr<PreferencesStore> openPreferences(const QString& filePath);
    void tellIfSettingsAreNotKept();

    AppOptions options_;
    Clock* clock_;
    AssetLocator assets_;
    double textScale_;
    std::unique_ptr<DesktopFileLauncher> desktopLauncher_;
    FileLauncher* launcher_;
    std::unique_ptr<LocalizationScope> localization_;
    std::unique_ptr<CrashReporter> crashReporter_;
    std::unique_ptr<SafeSharedPreferences> preferences_;
    // Where the session keeps its tokens (the setting's keychain or memory).
    std::unique_ptr<CredentialStore> credentials_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<WidgetDialogHost> dialogHost_;
    // What the registry's services are built with and look up later; they outlive the registry.
    std::shared_ptr<SerialPortEnumerator> serialPorts_;
    // The external tools of firmware flashing and device programming.
    std::unique_ptr<ProcessRunner> processRunner_;
    std::unique_ptr<ToolLocator> toolLocator_;
    std::unique_ptr<ChoiceLookup> choiceLookup_;
    std::unique_ptr<LiveAnalysisLookup> liveAnalysisLookup_;
    std::unique_ptr<ConnectDialogLookup> connectDialogLookup_;
    std::unique_ptr<OrganisationLists> noOrganisation_;
    std::unique_ptr<ServiceRegistry> registry_;
    // The jump instruction articles, read once per language for the whole run.
    std::unique_ptr<JumpInstructionsLoader> jumpInstructions_;
    std::unique_ptr<AppRoot> root_;
    // The saving dialog's roster, writer and results, registered with the dialog host.
    std::unique_ptr<SavingWiring> saving_;
    std::optional<QCoro::Task<>> startup_;
    QStringList steps_;
    bool started_ = false;
    bool windowShown_ = false;
    // The preferences file this run cannot read, until the window has said so.
    QString unkeptPreferencesFile_;
};

}  // namespace vg
