#pragma once

#include <QDateTime>
#include <QFrame>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/available_usb_device.h"
#include "platform/required_action.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace vg {

class CircularProgress;
class SpinnerIconButton;
class Clock;

// The device choice and connection of the manual calibration: the device list (serial numbers,
// standing for their ports), the detect button, Connect / Disconnect, and once connected the
// Tare and Read Gains buttons. Below the list, what the last detection found and when.
class ConnectionCard : public QFrame {
  public:
    struct Inputs {
        std::vector<AvailableUsbDevice> devices;
        std::optional<std::string> selectedPort;
        bool isConnected = false;
        bool isConnecting = false;
        bool isReadingGains = false;
        // When the last detection ended; invalid before the first.
        QDateTime lastDetect;
        // A detection is running: the detect button turns its ring.
        bool isDetecting = false;
        // Why there is nothing to connect; Connect is off and says so while it is set.
        std::optional<std::string> connectRefusal;
    };
    // What the card's controls do; required, so that no control is built dead.
    struct Actions {
        RequiredAction<void(std::string)> onPortSelected;
        RequiredAction<void()> onConnect;
        RequiredAction<void()> onDisconnect;
        RequiredAction<void()> onDetect;
        RequiredAction<void()> onTare;
        RequiredAction<void()> onReadGains;
    };

    ConnectionCard(Clock& clock, Actions actions, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);

  private:
    void fillDeviceList(const Inputs& inputs);

    Actions actions_;
    QComboBox* devices_;
    QToolButton* detect_;
    QLabel* detectOutcome_;
    CircularProgress* detectRing_;
    SpinnerIconButton* connect_;
    QWidget* connectedRow_;
    QPushButton* tare_;
    SpinnerIconButton* readGains_;
    std::vector<AvailableUsbDevice> listed_;
    bool connected_ = false;
    bool filling_ = false;
};

}  // namespace vg
