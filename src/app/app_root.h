#pragma once

#include <QObject>

namespace vg {

class ChoiceProvider;
class DeviceConnectionProvider;
class FavoriteMetricsProvider;
class FileLauncher;
class ForceDataContainer;
class JumpInstructionsLoader;
class LocaleProvider;
class MainWindow;
class ServiceRegistry;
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
    };

    AppRoot(MainWindow& window, ViewDialogHost& dialogs, ServiceRegistry& registry,
            FileLauncher& launcher, JumpInstructionsLoader& jumpInstructions,
            const QString& versionText, QObject* parent = nullptr);

    const Providers& providers() const { return providers_; }

  private:
    Providers providers_;
};

}  // namespace vg
