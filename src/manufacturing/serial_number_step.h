#pragma once

#include <QWidget>

#include "manufacturing/serial_number_step_state.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace vg {

class BusyButton;
class ScanOutcomeLine;
class ViewDialogHost;

// The workflow's "Assign Serial Number" step: device line, port choice with Scan, the "PCB
// version 2 (FTDI)" box (plates, groin and nordic devices), the serial field with Auto
// Generate, the three most recent serials with "See all", the colour of a plate, notes and
// "Program Device & Save". Follows the workflow's changes.
class SerialNumberStep : public QWidget {
    Q_OBJECT

  public:
    // With the view dialogs, "See all" opens every recent serial of the device type.
    SerialNumberStep(SerialNumberStepState::Services services, ViewDialogHost* viewDialogs,
                     QWidget* parent = nullptr);

    SerialNumberStepState& state() { return *state_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void refresh();
    void refreshRecent();
    void showAllRecentSerialNumbers();

    SerialNumberService& serials_;
    Clock& clock_;
    ViewDialogHost* viewDialogs_;
    SerialNumberStepState* state_;
    QLabel* device_ = nullptr;
    QComboBox* ports_ = nullptr;
    BusyButton* scan_ = nullptr;
    ScanOutcomeLine* scanOutcome_ = nullptr;
    QCheckBox* pcb2_ = nullptr;
    QLineEdit* serial_ = nullptr;
    QVBoxLayout* recentRows_ = nullptr;
    QWidget* colorRow_ = nullptr;
    QComboBox* color_ = nullptr;
    QLabel* colorError_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    BusyButton* program_ = nullptr;
    bool started_ = false;
};

}  // namespace vg
