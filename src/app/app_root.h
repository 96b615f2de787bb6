#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <memory>

#include "platform/cloud_saves_running.h"
#include "shell/admin_actions.h"

class QStackedWidget;

namespace vg {

class AssetLocator;
class AuthProviderInterface;
class Clock;
class CloudOrganisationChangers;
class CopConditionsManager;
class CrashReporter;
class LabelMenuActions;
class SerialPortEnumerator;
class LiveGolfSwingProvider;
class IsometricResultsSource;
class LiveIsometricAnalysisProvider;
class LiveJumpAnalysisProvider;
class LivePogoJumpAnalysisProvider;
class LivePlotColumn;
struct LiveViewServices;
class ResultsNavigation;
class RecordingPage;
class JumpResultsSource;
class SafeSharedPreferences;
class SerialLabelPrinter;
struct BuildSettings;
struct ShellServices;
class UpdateStatus;
class ChoiceProvider;
class DeviceConnectionProvider;
class FavoriteMetricsProvider;
class FileLauncher;
class ForceDataContainer;
class ForceUpdateProvider;
class OrganisationChangers;
class JumpInstructionsLoader;
class LocaleProvider;
class MainWindow;
class OrganisationProvider;
class PostSignInWatcher;
class ServiceRegistry;
class TagsProvider;
class UserSettingsProvider;
class ViewDialogHost;

// The root view: what start-up runs last. It hands the registry's long-lived providers to the
// screens (each screen gets the ones it uses through its constructor), registers the dialogs
// the services open by name, and puts the home page into the window's page stack. It owns
// only what it creates; the registry's instances stay the registry's.
class AppRoot : public QObject {
    Q_OBJECT

  public:
    // The providers the screens are built with.
    struct Providers {
        ForceDataContainer& forceDataContainer;
        DeviceConnectionProvider& deviceConnection;
        ChoiceProvider& choice;
        UserSettingsProvider& userSettings;
        FavoriteMetricsProvider& favoriteMetrics;
        LocaleProvider& locale;
        JumpInstructionsLoader& jumpInstructions;
        AuthProviderInterface& auth;
        OrganisationProvider& organisation;
        TagsProvider& tags;
        CopConditionsManager& copConditions;
    };

    // What the screens need beyond the registry's providers.
    struct Environment {
        const BuildSettings& settings;
        const AssetLocator& assets;
        CrashReporter& crashReporter;
        Clock& clock;
        SafeSharedPreferences& preferences;
        // The CSV tab of the saving dialog for the menu's "Export raw .csv"; none: an empty
        // panel.
        std::function<QWidget*()> csvSavingTab = {};
        // The cloud saves under way (the saving wiring's uploads); none: no cloud save is wired,
        // so none runs.
        std::function<CloudSavesRunning()> cloudSaves = {};
        // The serial ports of the manufacturing workflow; none: the system's.
        const SerialPortEnumerator* serialPorts = nullptr;
    };

    AppRoot(MainWindow& window, ViewDialogHost& dialogs, ServiceRegistry& registry,
            FileLauncher& launcher, JumpInstructionsLoader& jumpInstructions,
            Environment environment, QObject* parent = nullptr);

    ~AppRoot() override;

    const Providers& providers() const { return providers_; }
    RecordingPage* recordingPage() const { return recordingPage_; }
    LiveJumpAnalysisProvider& liveJumpAnalysis() const { return *liveJump_; }
    // The registry's live pogo analysis.
    LivePogoJumpAnalysisProvider& livePogoAnalysis() const { return *pogo_; }
    LiveGolfSwingProvider& liveGolfSwing() const { return *liveGolf_; }
    // The registry's live isometric analysis; none when the registry has none.
    LiveIsometricAnalysisProvider* liveIsometricAnalysis() const { return liveIsometric_; }
    ResultsNavigation& resultsNavigation() const { return *navigation_; }
    LivePlotColumn* livePlotColumn() const;
    // The version check, created here; the recording page and the version label observe it.
    ForceUpdateProvider& forceUpdate() const { return *forceUpdate_; }
    // The create calls of the athlete, team and exercise dialogs.
    OrganisationChangers& organisationChangers() const;

  private:
    // The jump results page the view-results button opens, with its comparison dialog.
    void registerJumpResults(MainWindow& window, ViewDialogHost& dialogs, FileLauncher& launcher,
                             const Environment& environment);
    // The pogo results page, its view-results action and clear, the pogo live page of the plot
    // column and the pogo bodyweight dialog.
    void registerPogoResults(MainWindow& window, ViewDialogHost& dialogs, FileLauncher& launcher,
                             const Environment& environment);
    void registerPogoLivePage(LivePlotColumn& column, const LiveViewServices& services);
    // The isometric results page and its comparison dialog (the live analysis wires the
    // view-results action).
    void registerIsometricResults(MainWindow& window, ViewDialogHost& dialogs,
                                  FileLauncher& launcher, const Environment& environment);
    // The menu's service entries for administrators.
    AdminActions adminActions(ViewDialogHost& dialogs, ServiceRegistry& registry,
                              QStackedWidget& pages, Clock& clock);

    Providers providers_;
    std::unique_ptr<LiveJumpAnalysisProvider> liveJump_;
    LivePogoJumpAnalysisProvider* pogo_ = nullptr;
    // The golf swings of the movement monitor's golf-swing mode.
    std::unique_ptr<LiveGolfSwingProvider> liveGolf_;
    LiveIsometricAnalysisProvider* liveIsometric_ = nullptr;
    // What the jump results page reads: the live jump analysis.
    std::unique_ptr<JumpResultsSource> jumpResults_;
    // What the isometric results page reads: the live isometric analysis.
    std::unique_ptr<IsometricResultsSource> isometricResults_;
    ResultsNavigation* navigation_;
    MainWindow& window_;
    QPointer<LivePlotColumn> liveColumn_;
    // The version check comes first: the recording page observes it through updates_.
    std::unique_ptr<ForceUpdateProvider> forceUpdate_;
    std::unique_ptr<CloudOrganisationChangers> changers_;
    std::unique_ptr<UpdateStatus> updates_;
    std::unique_ptr<ShellServices> shell_;
    // The label entries of the administrator menu, over the registry's label printer.
    std::unique_ptr<LabelMenuActions> labelActions_;
    const SerialPortEnumerator* serialPorts_ = nullptr;
    RecordingPage* recordingPage_ = nullptr;
    // The messages that follow a sign-in, over the home page.
    std::unique_ptr<PostSignInWatcher> postSignInWatcher_;
};

}  // namespace vg
