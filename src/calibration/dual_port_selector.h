#pragma once

#include <QFrame>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/available_usb_device.h"
#include "platform/required_action.h"

class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

namespace vg {

class SpinnerIconButton;
class Clock;

// Card 1 of the reference-plate calibration: the reference plate and the plate under
// calibration chosen from their own lists, connected together, or disconnected together.
class DualPortSelector : public QFrame {
  public:
    struct Inputs {
        std::vector<AvailableUsbDevice> dutDevices;
        std::vector<AvailableUsbDevice> referenceDevices;
        std::optional<std::string> selectedDutPort;
        std::optional<std::string> selectedRefPort;
        bool opening = false;
        bool connected = false;
    };
    // What the selector's controls do; required, so that no control is built dead.
    struct Actions {
        RequiredAction<void(std::string)> setDutPort;
        RequiredAction<void(std::string)> setRefPort;
        RequiredAction<void()> detectDevices;
        RequiredAction<void()> openPorts;
        RequiredAction<void()> reset;
    };

    DualPortSelector(Clock& clock, Actions actions, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);

  private:
    // One list: its entries stand for their ports and show their serial numbers.
    struct PortList {
        QComboBox* combo;
        std::vector<AvailableUsbDevice> listed;
        // What the list shows with nothing chosen: that it has no entries, or that one waits
        // to be chosen.
        QString emptyHint;
        QString choiceHint;
    };
    // Why "Connect both" cannot act: the hint of each list without a choice. Empty when both
    // are chosen.
    QString missingChoice(const Inputs& inputs) const;
    void fill(PortList& list, const std::vector<AvailableUsbDevice>& devices,
              const std::optional<std::string>& selected, bool opening);

    Actions actions_;
    QWidget* choosing_;
    QToolButton* detect_;
    PortList reference_;
    PortList dut_;
    SpinnerIconButton* connect_;
    QWidget* connectRow_;
    QWidget* disconnectRow_;
    bool filling_ = false;
};

}  // namespace vg
