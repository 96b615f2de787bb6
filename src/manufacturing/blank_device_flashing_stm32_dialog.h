#pragma once

#include <qcoro/qcorotask.h>
#include <QWidget>

#include "manufacturing/blank_device_flashing_stm32_dialog_state.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vg {

class ViewDialogHost;

// "Enter STM32 Bootloader Mode": asks the operator to unplug and replug the device's USB
// cable, waits for its bridge on a new port, counts down and closes with true; Cancel closes
// with false. A click outside does not close it.
class BlankDeviceFlashingStm32Dialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "blank_device_flashing_stm32";

    BlankDeviceFlashingStm32Dialog(const SerialPortEnumerator& ports, Clock& clock,
                                   QWidget* parent = nullptr);
    ~BlankDeviceFlashingStm32Dialog() override;

    // Opens the dialog and completes with true after a detection; false after Cancel or any
    // other close.
    static QCoro::Task<bool> ask(ViewDialogHost& dialogs, const SerialPortEnumerator& ports,
                                 Clock& clock);

    BlankDeviceFlashingStm32DialogState& state() { return state_; }

  signals:
    void finished(bool detected);

  private:
    QWidget* buildWaiting();
    QWidget* buildDetected();
    void refresh();

    BlankDeviceFlashingStm32DialogState state_;
    QStackedWidget* views_;
    QLabel* countdown_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace vg
