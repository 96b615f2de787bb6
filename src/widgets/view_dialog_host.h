#pragma once

#include <QMargins>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "platform/dialog_host.h"
#include "widgets/dialog_entrance.h"

class QWidget;

namespace vg {

// Builds the content of a named dialog from the arguments it was opened with; the host takes
// ownership. It may throw or return null: the dialog then does not open.
using DialogBuilder = std::function<QWidget*(const QVariantMap& arguments)>;

// How a named dialog is built and closed.
struct DialogRegistration {
    DialogBuilder build;
    // Whether a click outside the dialog (or Escape) closes it, with no result.
    bool barrierDismissible = true;
    // How it comes on screen; at once unless set.
    DialogEntrance entrance{};
};

// A dialog whose content a view builds on the spot, without registering it.
struct DialogRequest {
    // Names the dialog for closeDialog(), logs and tests ("chart_fullscreen").
    QString name;
    // Creates the dialog's content when the dialog opens; the host takes ownership.
    std::function<QWidget*()> build;
    bool barrierDismissible = true;
    // Room kept free between the window's edges and a dialog as large as the window allows;
    // none keeps the usual 40 by 24.
    std::optional<QMargins> insets{};
    // How it comes on screen; at once unless set.
    DialogEntrance entrance{};
};

// The dialog host as the views see it: the services' side, plus the registration of the named
// dialogs that services open (each view registers the dialogs it builds, once, at start-up)
// and the opening of a dialog built in place. The window's WidgetDialogHost implements it; the
// tests' RecordingDialogHost too.
class ViewDialogHost : public DialogHost {
  public:
    // Registers the builder of the dialog `name`, replacing an earlier one.
    virtual void registerDialog(const QString& name, DialogRegistration registration) = 0;
    // Whether a dialog of that name is registered.
    virtual bool isRegistered(const QString& name) const = 0;
    // Opens a dialog built in place; completes like openDialog().
    virtual QCoro::Task<QVariant> openWidgetDialog(DialogRequest request) = 0;
    // Closes, with no result, the one open dialog that shows this content (the widget its
    // builder returned), wherever it stands; false when no open dialog shows it, as when the
    // user has closed it already. A holder of one particular dialog closes it with this, so
    // that it never closes another dialog of the same name.
    virtual bool closeDialogShowing(const QWidget* content) = 0;
};

}  // namespace vg
