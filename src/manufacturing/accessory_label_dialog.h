#pragma once

#include <QFrame>
#include <functional>

#include "manufacturing/accessory_label_dialog_state.h"

class QLabel;
class QPushButton;

namespace vg {

class AccessoryDropDown;
class LabelActionButtons;

// "Print Accessory Labels": prints the logistics labels of an accessory in a chosen quantity,
// or saves or previews one. 500 wide on the dark dialog colour; its close button closes it.
class AccessoryLabelDialog : public QFrame {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "accessory_label_dialog";
    static constexpr int dialogWidth = 500;

    AccessoryLabelDialog(AccessoryLabelDialogState::Services services, std::function<void()> close,
                         QWidget* parent = nullptr);

    AccessoryLabelDialogState& state() { return *state_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLayout* buildHeader(std::function<void()> close);
    QWidget* buildSizeLine();
    QWidget* buildProductChoice();
    QLayout* buildQuantity();
    QWidget* buildDetails();
    void refresh();

    AccessoryLabelDialogState* state_;
    AccessoryDropDown* products_ = nullptr;
    QPushButton* minus_ = nullptr;
    QLabel* quantity_ = nullptr;
    QPushButton* plus_ = nullptr;
    QWidget* details_ = nullptr;
    QLabel* sku_ = nullptr;
    QLabel* weight_ = nullptr;
    QLabel* dimensions_ = nullptr;
    LabelActionButtons* actions_ = nullptr;
};

}  // namespace vg
