#pragma once

#include "platform/dialog_host.h"
#include "widgets/alert_dialog_frame.h"

class QLabel;

namespace vg {

// The shared success dialog: the message centred in light text within 250 pixels, above a
// green OK button that closes it. Object name "success_dialog".
class SuccessDialog : public AlertDialogFrame {
    Q_OBJECT

  public:
    SuccessDialog(DialogHost& host, const QString& message, QWidget* parent = nullptr);

    QString text() const;

  private:
    QLabel* label_;
};

// The request that opens a SuccessDialog through the host.
DialogRequest successDialog(DialogHost& host, const QString& message);

}  // namespace vg
