#pragma once

#include <qcoro/qcorotask.h>
#include <QStackedWidget>
#include <QString>
#include <optional>
#include <string>

#include "app/app_root.h"
#include "app/main_window.h"
#include "core/device_type.h"
#include "live_views/live_plot_column.h"
#include "shell/app_bar_page.h"
#include "tour_context.h"

namespace vg {
class ChoiceProvider;
class DeviceConnectionProvider;
class SavingDialog;
class WidgetDialogHost;
}  // namespace vg

namespace vg::tour {

// What the analysis steps of the tour share: the providers they drive, the pages they look at,
// the simulated devices and example recordings they play, and the dialogs of a save.

DeviceConnectionProvider& tourDevices(TourContext& context);
ChoiceProvider& tourChoice(TourContext& context);

// The page of the live plot column, when it is a `Page`.
template <typename Page>
Page* livePage(TourContext& context) {
    LivePlotColumn* column = context.app->root()->livePlotColumn();
    return column != nullptr ? qobject_cast<Page*>(column->page()) : nullptr;
}

// The page the window shows now, when it is a `Page` (results pages stand under an app bar).
template <typename Page>
Page* shownPage(TourContext& context) {
    return AppBarPage::pageIn<Page>(context.app->window().pageStack()->currentWidget());
}

// The `Dialog` on screen; a closed one may wait, hidden, for its deletion.
template <typename Dialog>
Dialog* shownDialog(TourContext& context) {
    for (Dialog* dialog : context.app->window().findChildren<Dialog*>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The picker's row of the example recording `label` (of the device kind `type`, when the same
// label stands for several devices).
std::size_t exampleRow(const std::string& label, std::optional<DeviceType> type = std::nullopt);

// Asks for the simulated device `name`; it connects in its own time.
void connectSimulatedDevice(TourContext& context, const std::string& name);
// Connects the simulated dual plate and waits until it is connected.
void connectSimulatedPlate(TourContext& context);

// Answers the dialogs that the start of a recording opens: the restart warning (data of the
// earlier steps are held) is confirmed, and the example recording is picked by its button.
void pickExampleRecording(TourContext& context, const std::string& label,
                          std::optional<DeviceType> type = std::nullopt);

// Opens the saving dialog as Save data on a results page does.
QCoro::Task<> openSavingDialog(WidgetDialogHost& host);
// Closes every dialog and opens the saving dialog afresh; null when it does not show.
SavingDialog* reopenSavingDialog(TourContext& context);
// Presses a results page's Save data and turns the saving dialog it opens to the cloud tab;
// null when no saving dialog shows.
SavingDialog* openCloudTab(TourContext& context, QWidget* saveButton);

// Answers the save-file dialog that the window shows with `path`; false when none shows.
bool answerSaveFileDialog(TourContext& context, const QString& path);

}  // namespace vg::tour
