#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "platform/open_file_chooser.h"
#include "platform/save_file_chooser.h"
#include "platform/snackbar.h"

namespace vg {

// The dialogs and messages of the window as the services (device link, cloud, export, …) reach
// them: no widget type appears here. A dialog is opened by the name its view registered, with
// plain arguments, and awaited; messages carry texts the caller took from the catalogues.
//
// The application's implementation draws everything over its main window (WidgetDialogHost,
// where the views register the builders of their named dialogs); tests use a double that
// records what was asked (RecordingDialogHost).
class DialogHost : public SaveFileChooser, public OpenFileChooser {
  public:
    virtual ~DialogHost() = default;

    // Opens the dialog registered under `name` above all others, its content built from
    // `arguments`, and completes with its result when it closes: the value given to
    // closeTopDialog(), or an invalid QVariant when it was closed otherwise. A name no view
    // registered completes at once with an invalid QVariant (and a log line).
    virtual QCoro::Task<QVariant> openDialog(QString name, QVariantMap arguments = {}) = 0;
    // The shared error dialog ("Error: " and the message) and success dialog, each closed by
    // its OK button; complete when closed. They open as "error_dialog" and "success_dialog".
    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
    virtual QCoro::Task<> showSuccessDialog(QString message) = 0;
    // The system's save-file dialog; completes with the chosen path, or none when the user
    // cancelled. It is no named dialog: it never appears in openDialogs().
    QCoro::Task<std::optional<QString>> chooseSaveFile(SaveFileRequest request) override = 0;
    // The system's open-file dialog; completes with the chosen file's path, or none when the
    // user cancelled. Like the save-file dialog, no named dialog.
    QCoro::Task<std::optional<QString>> chooseOpenFile(OpenFileRequest request) override = 0;

    // Closes the topmost dialog with the result; nothing happens when no dialog is open.
    virtual void closeTopDialog(QVariant result = {}) = 0;
    // Closes the topmost dialog of that name wherever it stands, with no result.
    virtual void closeDialog(const QString& name) = 0;
    // Closes every open dialog, topmost first, with no result.
    virtual void closeAllDialogs() = 0;
    // The names of the open dialogs, bottom to top.
    virtual QStringList openDialogs() const = 0;

    // An overlay message at the top of the window for three seconds; returns at once.
    virtual void showOverlayMessage(QString message, SnackbarType type) = 0;
    // A titled snackbar; returns at once.
    virtual void showSnackbar(TitledSnackbar snackbar) = 0;
};

// The green, red and slate overlay messages.
inline void showSuccessSnackbar(DialogHost& host, const QString& message) {
    host.showOverlayMessage(message, SnackbarType::success);
}
inline void showErrorSnackbar(DialogHost& host, const QString& message) {
    host.showOverlayMessage(message, SnackbarType::error);
}
inline void showInfoSnackbar(DialogHost& host, const QString& message) {
    host.showOverlayMessage(message, SnackbarType::info);
}

}  // namespace vg
