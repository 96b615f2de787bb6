#pragma once

#include <QWidget>

#include "manufacturing/firmware_update_tab_state.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vg {

// The service page's "Firmware" tab: an update of the connected device (or of one waiting in
// its bootloader) with a chosen catalogue entry, and the flashing of blank Tenvo and Stadex
// devices. It redraws whenever its state or the firmware update provider changes.
class FirmwareUpdateTab : public QWidget {
    Q_OBJECT

  public:
    explicit FirmwareUpdateTab(FirmwareUpdateTabState::Services services,
                               QWidget* parent = nullptr);

    FirmwareUpdateTabState& state() { return *state_; }

  private:
    QWidget* buildFirmwareChoice();
    QWidget* buildUpdateCard();
    QWidget* buildBlankCard();
    QWidget* buildInstructions();
    void refresh();

    FirmwareUpdateTabState* state_;
    QComboBox* firmwareBox_ = nullptr;
    QLabel* firmwareNote_ = nullptr;
    QPushButton* startUpdate_ = nullptr;
    QPushButton* forceUpdate_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* error_ = nullptr;
    QComboBox* deviceBox_ = nullptr;
    QPushButton* refreshPorts_ = nullptr;
    QPushButton* flashBlank_ = nullptr;
};

}  // namespace vg
