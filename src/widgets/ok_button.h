#pragma once

#include <QPushButton>

namespace vg {

class DialogHost;

// The confirm button of the shared dialogs: "OK" in white bold on grey, or on green; hovering
// or pressing shows the other of the two colours. Pressing it closes the topmost dialog with
// no result. Object name "dialog_confirm_button".
class OkButton : public QPushButton {
    Q_OBJECT

  public:
    OkButton(DialogHost& host, bool green = false, QWidget* parent = nullptr);

    bool isGreen() const { return green_; }

  private:
    bool green_;
};

}  // namespace vg
