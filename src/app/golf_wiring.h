#pragma once

class QStackedWidget;

namespace vg {

class Clock;
class LiveGolfSwingProvider;
class LivePlotColumn;
class ResultsNavigation;
class UserSettingsProvider;
class ViewDialogHost;

// How the movement monitor and its golf-swing mode join the application: the movement page in
// the plot column and the golf swing results page the analyse buttons open.
namespace golf_wiring {

// The movement page of the plot column, over the column's own services.
void registerMovementPage(LivePlotColumn& column, LiveGolfSwingProvider& golf);

// The golf swing results page: the view-results action schedules the page and runs the full
// analysis, which the page finds already running. Back returns to the home page; Save opens
// the saving dialog.
void registerGolfResults(ResultsNavigation& navigation, LiveGolfSwingProvider& golf,
                         UserSettingsProvider& settings, Clock& clock, QStackedWidget& pages,
                         ViewDialogHost& dialogs);

}  // namespace golf_wiring
}  // namespace vg
