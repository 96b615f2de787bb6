/*
 * Drives the running application on behalf of the tour's steps, through its service registry, its
 * dialog host and simulated mouse clicks. Connections and dialogs arrive through the event loop,
 * so most helpers act first and then poll with Tour::waitUntil before they touch the result.
 * Picking a recording relies on the row lookup, while the saving helpers find their dialog by its
 * visible widget. The device and recording helpers report trouble by throwing, which Tour::run
 * turns into the step's failure; the saving helpers return null or false, which the caller must
 * check. The context must have been started, as the application is used unchecked.
 */
#include "tour_step_support.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <stdexcept>

#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "device/old_dataset_service.h"
#include "device/simulated_device_provider.h"
#include "live/choice_provider.h"
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "saving/saving_dialog.h"
#include "saving/saving_flow.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/grey_button.h"
#include "widgets/pick_old_dataset_dialog.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

DeviceConnectionProvider& tourDevices(TourContext& context) {
    return context.app->registry().get<DeviceConnectionProvider>();
}

ChoiceProvider& tourChoice(TourContext& context) {
    return context.app->registry().get<ChoiceProvider>();
}

// The row is the index in the full dataset list. Without a type the first equal label wins, so a
// label shared by two device types needs the type to reach the second.
std::size_t exampleRow(const std::string& label, std::optional<DeviceType> type) {
    const auto& datasets = OldDatasetService::datasets();
    for (std::size_t row = 0; row < datasets.size(); ++row) {
        if (datasets[row].label == label && (!type || datasets[row].deviceType == *type))
            return row;
    }
    throw std::runtime_error("no example recording \"" + label + "\"");
}

// An unknown name asks for nothing and raises no error; connectSimulatedPlate would notice it only
// when its wait runs out.
void connectSimulatedDevice(TourContext& context, const std::string& name) {
    for (const AvailableSimulatedDevice& entry : SimulatedDeviceProvider::availableDevices()) {
        if (entry.name() == name)
            tourDevices(context).connectToSimDevice(entry);
    }
}

void connectSimulatedPlate(TourContext& context) {
    connectSimulatedDevice(context, "Stadex");
    if (!Tour::waitUntil([&] { return tourDevices(context).isConnected(); }))
        throw std::runtime_error("the simulated plate did not connect");
}

void pickExampleRecording(TourContext& context, const std::string& label,
                          std::optional<DeviceType> type) {
    WidgetDialogHost& dialogs = context.app->dialogHost();
    const QString restart = QString::fromLatin1(recording_dialogs::restartRecordingWarning);
    const QString picker = QString::fromLatin1(recording_dialogs::pickOldDataset);
    if (!Tour::waitUntil([&] { return !dialogs.openDialogs().isEmpty(); }))
        throw std::runtime_error("no dialog opened");
    if (dialogs.openDialogs().last() == restart) {
        auto* warning = qobject_cast<ConfirmationDialog*>(dialogs.topDialog());
        if (warning == nullptr)
            throw std::runtime_error("the restart warning has no buttons");
        QTest::mouseClick(warning->confirmButton(), Qt::LeftButton);
        // The picker must be the only open dialog before topDialog is read below. A time-out is
        // not reported here: the failed cast then throws with the names of the open dialogs.
        Tour::waitUntil([&] { return dialogs.openDialogs() == QStringList{picker}; });
    }
    auto* pick = qobject_cast<PickOldDatasetDialog*>(dialogs.topDialog());
    if (pick == nullptr)
        throw std::runtime_error("open dialogs: " + context.openDialogs().toStdString());
    const std::size_t row = exampleRow(label, type);
    for (GreyButton* button : pick->buttons()) {
        if (button->row() == row) {
            // Returning straight after the click matters, since the click may close the picker
            // whose buttons this loop walks.
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    throw std::runtime_error("the picker does not offer \"" + label + "\"");
}

// The host is held by reference, so it must outlive the coroutine.
QCoro::Task<> openSavingDialog(WidgetDialogHost& host) {
    QString name = QString::fromLatin1(SavingFlow::dialogName);
    QVariantMap noArguments;
    co_await host.openDialog(std::move(name), std::move(noArguments));
}

SavingDialog* reopenSavingDialog(TourContext& context) {
    context.app->dialogHost().closeAllDialogs();
    // An old saving dialog still visible could otherwise be taken for the new one.
    Tour::waitUntil([&] { return context.openDialogs().isEmpty(); });
    runDetached(openSavingDialog(context.app->dialogHost()), "vg-tour", "saving dialog");
    Tour::waitUntil([&] { return shownDialog<SavingDialog>(context) != nullptr; });
    return shownDialog<SavingDialog>(context);
}

SavingDialog* openCloudTab(TourContext& context, QWidget* saveButton) {
    QTest::mouseClick(saveButton, Qt::LeftButton);
    if (!Tour::waitUntil([&] { return shownDialog<SavingDialog>(context) != nullptr; }))
        return nullptr;
    SavingDialog* dialog = shownDialog<SavingDialog>(context);
    dialog->tabBar()->setCurrentIndex(0);
    return dialog;
}

bool answerSaveFileDialog(TourContext& context, const QString& path) {
    QFileDialog* dialog = nullptr;
    // The lambda stores its find in the outer variable, so after a successful wait the dialog is
    // set and visible.
    if (!Tour::waitUntil([&] {
            dialog =
                context.app->window().findChild<QFileDialog*>(QStringLiteral("save_file_dialog"));
            return dialog != nullptr && dialog->isVisible();
        }))
        return false;
    const QFileInfo file(path);
    // For "/tmp/out/jump.csv" the directory becomes "/tmp/out" and the selected file "jump.csv".
    dialog->setDirectory(file.absolutePath());
    dialog->selectFile(file.fileName());
    // The toolkit's own dialog takes the name from its name field when it is accepted.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    // QFileDialog::accept is protected; through QDialog it is the same virtual call.
    static_cast<QDialog*>(dialog)->accept();
    // True means the dialog was accepted, not that a file has been written.
    return true;
}

}  // namespace vg::tour
