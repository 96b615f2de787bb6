#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/snackbar.h"

class QWidget;

namespace vg {

// A modal dialog to open: its content is built by the view layer that knows it.
struct DialogRequest {
    // Names the dialog for closeDialog(), logs and tests ("firmware_update", "zero_device").
    QString name;
    // Creates the dialog's content when the dialog opens; the host takes ownership.
    std::function<QWidget*()> build;
    // Whether a click outside the dialog (or Escape) closes it, with no result.
    bool barrierDismissible = true;
};

// The navigation and dialog facility of the window: how code outside the views opens modal
// dialogs and waits for them, closes them, and shows overlay messages and snackbars. The
// application's implementation draws them over its main window (WidgetDialogHost); tests use
// a double that records what was shown (RecordingDialogHost).
class DialogHost {
  public:
    virtual ~DialogHost() = default;

    // Opens the dialog above all others and completes with its result when it closes: the
    // value given to closeTopDialog(), or an invalid QVariant when it was closed otherwise.
    virtual QCoro::Task<QVariant> openDialog(DialogRequest request) = 0;
    // The shared error dialog ("Error: " and the message) and success dialog, each closed by
    // its OK button; complete when closed.
    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
    virtual QCoro::Task<> showSuccessDialog(QString message) = 0;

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
