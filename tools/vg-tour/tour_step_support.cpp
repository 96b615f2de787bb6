#include "tour_step_support.h"

#include <QTest>
#include <stdexcept>

#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "device/old_dataset_service.h"
#include "device/simulated_device_provider.h"
#include "live/choice_provider.h"
#include "platform/recording_dialog_names.h"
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

std::size_t exampleRow(const std::string& label, std::optional<DeviceType> type) {
    const auto& datasets = OldDatasetService::datasets();
    for (std::size_t row = 0; row < datasets.size(); ++row) {
        if (datasets[row].label == label && (!type || datasets[row].deviceType == *type))
            return row;
    }
    throw std::runtime_error("no example recording \"" + label + "\"");
}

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
        Tour::waitUntil([&] { return dialogs.openDialogs() == QStringList{picker}; });
    }
    auto* pick = qobject_cast<PickOldDatasetDialog*>(dialogs.topDialog());
    if (pick == nullptr)
        throw std::runtime_error("open dialogs: " + context.openDialogs().toStdString());
    const std::size_t row = exampleRow(label, type);
    for (GreyButton* button : pick->buttons()) {
        if (button->row() == row) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    throw std::runtime_error("the picker does not offer \"" + label + "\"");
}

}  // namespace vg::tour
