#pragma once

#include "platform/dialog_host.h"
#include "widgets/alert_dialog_frame.h"
#include "widgets/view_dialog_host.h"

class QLabel;

namespace vg {

// The shared error dialog: the catalogue's word for error, ": " and the message as given,
// centred in red within 250 pixels, above a grey OK button that closes it.
class ErrorDialog : public AlertDialogFrame {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "error_dialog";

    ErrorDialog(DialogHost& host, const QString& message, QWidget* parent = nullptr);

    QString text() const;

  private:
    QLabel* label_;
};

// How the host builds the dialog it opens as "error_dialog" with the argument "message".
DialogRegistration errorDialogRegistration(DialogHost& host);

}  // namespace vg
