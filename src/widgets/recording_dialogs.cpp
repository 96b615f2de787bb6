/*
 * Gives the dialog host one factory for each dialog of the recording flow. Nothing is built at
 * registration: a factory runs when its dialog is opened by name, and only then reads the cloud
 * saves or the arguments. The factories hold the references and the device pointer they were
 * given, so what these point to must stay alive as long as the host can open the dialogs.
 */
#include "widgets/recording_dialogs.h"

#include "widgets/confirmation_dialog.h"
#include "widgets/save_success_dialog.h"
#include "widgets/zero_device_dialog.h"

namespace vg {

void registerRecordingDialogs(ViewDialogHost& host, ForceDataContainer& container,
                              const ConnectedDeviceSource* devices, FileLauncher& launcher,
                              std::function<CloudSavesRunning()> cloudSaves) {
    namespace names = recording_dialogs;
    const auto name = [](const char* text) { return QString::fromLatin1(text); };
    host.registerDialog(name(names::zeroDevice),
                        {[&host, &container, devices](const QVariantMap&) -> QWidget* {
                             return new ZeroDeviceDialog(host, container, devices);
                         },
                         true});
    // Each factory that needs cloudSaves holds its own copy and calls it at opening, so the
    // question reflects the saves under way at that moment. The function must not be empty, as
    // calling an empty std::function throws.
    host.registerDialog(name(names::restartRecordingWarning),
                        {[&host, cloudSaves](const QVariantMap&) -> QWidget* {
                             return vg::restartRecordingWarning(host, cloudSaves().ofRecordingHeld);
                         },
                         true});
    // This question gets the whole state of the saves, while restart and clear pass on only the
    // part about the recording held.
    host.registerDialog(name(names::shutdownUnsavedDataWarning),
                        {[&host, cloudSaves](const QVariantMap&) -> QWidget* {
                             return vg::shutdownUnsavedDataWarning(host, cloudSaves());
                         },
                         true});
    host.registerDialog(name(names::clearRawDataConfirmation),
                        {[&host, cloudSaves](const QVariantMap&) -> QWidget* {
                             return clearRawDataConfirmationDialog(host,
                                                                   cloudSaves().ofRecordingHeld);
                         },
                         true});
    // Without the path argument the dialog gets an empty path and disables its open-file button.
    host.registerDialog(
        name(names::saveSuccess),
        {[&host, &launcher](const QVariantMap& arguments) -> QWidget* {
             return new SaveSuccessDialog(
                 host, launcher,
                 arguments.value(QLatin1String(names::filePathArgument)).toString());
         },
         true});
}

}  // namespace vg
