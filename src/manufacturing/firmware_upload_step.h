#pragma once

#include <QWidget>

#include "manufacturing/firmware_upload_step_state.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vg {

class ScanOutcomeLine;

// The workflow's firmware upload step: the port card, the device information, the status
// with its progress bar, the flash button and the instructions, in one scrolling column.
class FirmwareUploadStep : public QWidget {
    Q_OBJECT

  public:
    explicit FirmwareUploadStep(FirmwareUploadStepState::Services services,
                                QWidget* parent = nullptr);

    FirmwareUploadStepState& state() { return *state_; }

  private:
    QWidget* buildPortCard();
    QWidget* buildInformationCard();
    QWidget* buildStatusCard();
    QWidget* buildInstructions();
    void refresh();

    FirmwareUploadStepState* state_;
    QComboBox* ports_ = nullptr;
    QPushButton* refreshPorts_ = nullptr;
    ScanOutcomeLine* scanOutcome_ = nullptr;
    QLabel* typeValue_ = nullptr;
    QLabel* serialValue_ = nullptr;
    QLabel* portValue_ = nullptr;
    QLabel* firmwareValue_ = nullptr;
    QLabel* versionValue_ = nullptr;
    QLabel* fileValue_ = nullptr;
    QLabel* versionCaption_ = nullptr;
    QLabel* fileCaption_ = nullptr;
    QLabel* sign_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* percent_ = nullptr;
    QPushButton* flash_ = nullptr;
    QLabel* esp32Line_ = nullptr;
};

}  // namespace vg
