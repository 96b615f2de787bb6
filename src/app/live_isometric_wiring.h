#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "live_views/live_view_services.h"

namespace vg {

class AssetLocator;
class Clock;
class CrashReporter;
class DeviceConnectionProvider;
class ForceDataContainer;
class LiveIsometricAnalysisProvider;
class LiveJumpAnalysisProvider;
class LivePlotColumn;
class ResultsNavigation;
class ServiceRegistry;
class UserSettingsProvider;
class ViewDialogHost;

// The live isometric analysis of the registry, over its container, choice and settings.
std::unique_ptr<LiveIsometricAnalysisProvider> makeLiveIsometricAnalysis(ServiceRegistry& registry,
                                                                         Clock& clock,
                                                                         CrashReporter& reports);

// Where the isometric analysis meets the root view: the bodyweight dialog the device link
// opens, the isometric page of the plot column, the view-results action and the clear hooks of
// the results navigation, and the minimum-force spin box of the settings column.
class LiveIsometricWiring {
  public:
    // The bodyweight dialog before an isometric recording; its value goes to the analysis.
    static void registerBodyweightDialog(ViewDialogHost& dialogs,
                                         const ForceDataContainer& container, Clock& clock,
                                         UserSettingsProvider& settings,
                                         LiveIsometricAnalysisProvider& analysis);
    // The view-results action of isometric (open the results page, analyse, clear the jump
    // and pogo results) and the clears of the isometric and the jump results.
    static void wireNavigation(ResultsNavigation& navigation,
                               LiveIsometricAnalysisProvider& analysis,
                               LiveJumpAnalysisProvider& jumps);
    static void registerPage(LivePlotColumn& column, LiveViewServices services,
                             LiveIsometricAnalysisProvider& analysis, const AssetLocator* assets);
    static std::function<QWidget*()> minForceSlider(DeviceConnectionProvider& devices,
                                                    UserSettingsProvider& settings, Clock& clock);
};

}  // namespace vg
