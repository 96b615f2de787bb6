#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "live_views/live_plot_column.h"
#include "platform/clock.h"

namespace vg {

class AuthProviderInterface;
class ChoiceProvider;
class CrashReporter;
class LiveJumpAnalysisProvider;
class ResultsNavigation;
class DeviceConnectionProvider;
class FavoriteMetricsProvider;
class FileLauncher;
class ForceDataContainer;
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
// the services open by name, creates the providers the root owns (the live jump analysis and
// the results navigation), and puts the home page with the live plot column into the window's
// page stack. It owns only what it creates; the registry's instances stay the registry's.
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
    };

    AppRoot(MainWindow& window, ViewDialogHost& dialogs, ServiceRegistry& registry,
            FileLauncher& launcher, JumpInstructionsLoader& jumpInstructions,
            const QString& versionText, Clock& clock = Clock::system(),
            CrashReporter* crashReporter = nullptr, QObject* parent = nullptr);
    // The pages it put into the window go before the providers they show.
    ~AppRoot() override;

    const Providers& providers() const { return providers_; }
    LiveJumpAnalysisProvider& liveJumpAnalysis() const { return *liveJump_; }
    ResultsNavigation& resultsNavigation() const { return *navigation_; }
    LivePlotColumn* livePlotColumn() const { return liveColumn_; }

  private:
    Providers providers_;
    std::unique_ptr<LiveJumpAnalysisProvider> liveJump_;
    ResultsNavigation* navigation_;
    MainWindow& window_;
    QPointer<QWidget> home_;
    QPointer<LivePlotColumn> liveColumn_;
    // The messages that follow a sign-in, over the home page.
    std::unique_ptr<PostSignInWatcher> postSignInWatcher_;
};

}  // namespace vg
