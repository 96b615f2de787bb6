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
// devices. It redraws whenever its state, the firmware update provider or the device link
// changes. Only installed images can be chosen; without any, the choice says where they go,
// and without a connected device "Start Update" is disabled and says so.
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
    void markInstalledImages();
    void refresh();

    FirmwareUpdateTabState* state_;
    QComboBox* firmwareBox_ = nullptr;
    QLabel* firmwareNote_ = nullptr;
    QPushButton* startUpdate_ = nullptr;
    QPushButton* forceUpdate_ = nullptr;
    QLabel* updateHint_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* error_ = nullptr;
    QComboBox* deviceBox_ = nullptr;
    QPushButton* refreshPorts_ = nullptr;
    QPushButton* flashBlank_ = nullptr;
};

}  // namespace vg
