#pragma once

#include "platform/dialog_host.h"
#include "widgets/alert_dialog_frame.h"
#include "widgets/view_dialog_host.h"

class QLabel;

namespace vg {

// The shared success dialog: the message centred in light text within 250 pixels, above a
// green OK button that closes it. Object name "success_dialog".
class SuccessDialog : public AlertDialogFrame {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "success_dialog";

    SuccessDialog(DialogHost& host, const QString& message, QWidget* parent = nullptr);

    QString text() const;

  private:
    QLabel* label_;
};

// How the host builds the dialog it opens as "success_dialog" with the argument "message".
DialogRegistration successDialogRegistration(DialogHost& host);

}  // namespace vg
