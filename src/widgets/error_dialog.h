#pragma once

#include "platform/dialog_host.h"
#include "widgets/alert_dialog_frame.h"

class QLabel;

namespace vg {

// The shared error dialog: the catalogue's word for error, ": " and the message as given,
// centred in red within 250 pixels, above a grey OK button that closes it.
class ErrorDialog : public AlertDialogFrame {
    Q_OBJECT

  public:
    ErrorDialog(DialogHost& host, const QString& message, QWidget* parent = nullptr);

    QString text() const;

  private:
    QLabel* label_;
};

// The request that opens an ErrorDialog through the host.
DialogRequest errorDialog(DialogHost& host, const QString& message);

}  // namespace vg
