#pragma once

#include <QWidget>

#include "manufacturing/label_printing_tab_state.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vg {

class AccessoryDropDown;
class LabelActionButtons;

// The "Label" tab of the service page: prints, saves or previews the labels of a device
// plugged in over USB (its serial read with Detect, never typed, with an optional logistics
// label, its package weight and, for a plate, its colour) or the logistics label of an
// accessory. A card at most 600 wide, top-centred; the content scrolls.
class LabelPrintingTab : public QWidget {
    Q_OBJECT

  public:
    static constexpr int maxCardWidth = 600;

    LabelPrintingTab(LabelPrintingTabState::Services services, QWidget* parent = nullptr);

    LabelPrintingTabState& state() { return *state_; }

  private:
    QWidget* buildCard();
    QWidget* buildModeSwitch();
    QWidget* buildAccessoryChoice();
    QWidget* buildSerialRow();
    QWidget* buildLogisticsPanel();
    QWidget* buildWeightField();
    QWidget* buildColorField();
    void refresh();

    LabelPrintingTabState* state_;
    QLabel* plateNote_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QWidget* accessoryChoice_ = nullptr;
    AccessoryDropDown* accessories_ = nullptr;
    QWidget* serialRow_ = nullptr;
    QLineEdit* serial_ = nullptr;
    QWidget* logisticsPanel_ = nullptr;
    QCheckBox* logistics_ = nullptr;
    QWidget* weightField_ = nullptr;
    QLineEdit* weight_ = nullptr;
    QWidget* colorField_ = nullptr;
    QComboBox* color_ = nullptr;
    LabelActionButtons* actions_ = nullptr;
};

}  // namespace vg
