/*
 * Ties one isometric analysis provider to the live screen through closures. The bodyweight dialog
 * writes its value into the provider, the provider's change signal drives the navigation's
 * analysing state, and the page and the slider are built by factories when asked for. No state is
 * kept here: the closures refer to the objects passed in, so whoever stores a closure must not
 * call it once those objects are gone.
 */
#include "app/live_isometric_wiring.h"

#include "account/user_settings_provider.h"
#include "app/service_registry.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/live_isometric_analysis_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live_views/bodyweight_dialog.h"
#include "live_views/isometric_live_widget.h"
#include "live_views/isometric_min_force_slider.h"
#include "live_views/live_plot_column.h"
#include "live_views/results_navigation.h"
#include "platform/recording_dialog_names.h"
#include "widgets/view_dialog_host.h"

namespace vg {

std::unique_ptr<LiveIsometricAnalysisProvider> makeLiveIsometricAnalysis(ServiceRegistry& registry,
                                                                         Clock& clock,
                                                                         CrashReporter& reports) {
    // The container, choice and settings are looked up during this call, so the registry must be
    // able to supply them by then.
    return std::make_unique<LiveIsometricAnalysisProvider>(
        registry.get<ForceDataContainer>(), registry.get<ChoiceProvider>(),
        registry.get<UserSettingsProvider>(), clock, &reports);
}

void LiveIsometricWiring::registerBodyweightDialog(ViewDialogHost& dialogs,
                                                   const ForceDataContainer& container,
                                                   Clock& clock, UserSettingsProvider& settings,
                                                   LiveIsometricAnalysisProvider& analysis) {
    // An empty optional is passed on unchanged, so the analysis also hears of the case without a
    // value.
    registerBodyweightMeasurementDialog(
        dialogs, QString::fromLatin1(recording_dialogs::isometricBodyweightMeasurement), container,
        clock, settings,
        [&analysis](std::optional<double> newtons) { analysis.setCurrentBodyweightN(newtons); });
}

void LiveIsometricWiring::wireNavigation(ResultsNavigation& navigation,
                                         LiveIsometricAnalysisProvider& analysis,
                                         LiveJumpAnalysisProvider& jumps) {
    navigation.registerClear(AnalysisType::isometric, [&analysis] { analysis.clear(); });
    // With the navigation as context object, the connection ends when either side is destroyed.
    // The state is read afresh at the signal, and nothing is set before the first one.
    QObject::connect(&analysis, &LiveIsometricAnalysisProvider::changed, &navigation,
                     [&navigation, &analysis] {
                         navigation.setAnalysing(AnalysisType::isometric, analysis.isAnalysing());
                     });
    navigation.registerClear(AnalysisType::jump, [&jumps] { jumps.clear(); });
    navigation.registerAction(AnalysisType::isometric, [&navigation, &analysis] {
        // The page is scheduled first; it opens once the analysis on the worker is done.
        navigation.openResultsPageWhenAnalysed(AnalysisType::isometric);
        analysis.forceAnalyse();
        // Isometric is absent from this list, as its results are the ones just asked for.
        navigation.clearResults({AnalysisType::jump, AnalysisType::pogo});
    });
}

void LiveIsometricWiring::registerPage(LivePlotColumn& column, LiveViewServices services,
                                       LiveIsometricAnalysisProvider& analysis,
                                       const AssetLocator* assets) {
    // The services are copied into the factory, while the analysis and the assets must still exist
    // when it runs.
    column.registerPage(AnalysisType::isometric, [services, &analysis, assets]() -> QWidget* {
        return new IsometricLiveWidget(services, analysis, assets);
    });
}

std::function<QWidget*()> LiveIsometricWiring::minForceSlider(DeviceConnectionProvider& devices,
                                                              UserSettingsProvider& settings,
                                                              Clock& clock) {
    // Returns a recipe, not a widget: a call makes a new slider without a parent, which the caller
    // has to take over.
    return [&devices, &settings, &clock]() -> QWidget* {
        return new IsometricMinForceSlider(devices, settings, clock);
    };
}

}  // namespace vg
