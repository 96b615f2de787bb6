/*
 * Decides whether a requested close goes ahead, stopping a running recording first and asking the
 * user when something would be lost.
 */
#include "app/window_close_logic.h"

#include "app/main_window.h"
#include "device/force_data_container.h"
#include "platform/dialog_host.h"
#include "platform/recording_dialog_names.h"

namespace vg {

void WindowCloseLogic::init(MainWindow& window, std::function<ForceDataContainer*()> container,
                            std::function<CloudSavesRunning()> cloudSaves, DialogHost& host) {
    // Both lookups run anew at each close request. The host is captured by reference, so it must
    // outlive the installed handler.
    window.setCloseHandler([container = std::move(container), cloudSaves = std::move(cloudSaves),
                            &host] { return canShutDown(container(), cloudSaves(), host); });
}

QCoro::Task<bool> WindowCloseLogic::canShutDown(ForceDataContainer* container,
                                                CloudSavesRunning saves, DialogHost& host) {
    if (container == nullptr)
        co_return true;
    // Stopped before the samples are checked, so no recording goes on while the question is open.
    if (container->isLogging())
        container->stopLogging();
    // A save of an earlier recording runs on after the data was cleared: closing ends it.
    if (!container->hasAnySample() && saves.recordings == 0)
        co_return true;
    QString name = QString::fromLatin1(recording_dialogs::shutdownUnsavedDataWarning);
    QVariantMap noArguments;
    // The save counts were taken before this wait: a save that finishes meanwhile does not
    // withdraw the question.
    const QVariant answer = co_await host.openDialog(std::move(name), std::move(noArguments));
    co_return recording_dialogs::isConfirmed(answer);
}

}  // namespace vg
