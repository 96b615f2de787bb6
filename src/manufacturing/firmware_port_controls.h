#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

namespace vg {

class Clock;
class FirmwareFlashState;

// The port drop-down and its refresh button as the firmware tab and the workflow's upload
// step show them; both act on the screen's firmware flash state.
class FirmwarePortControls {
  public:
    // "⟳" with the tip "Refresh ports"; a press rescans the ports at once.
    static QPushButton* refreshButton(const QString& objectName, FirmwareFlashState* state);
    // The same button, but a press asks the system for its ports off the UI thread: meanwhile
    // the button holds a turning ring and cannot be pressed again.
    static QPushButton* refreshButtonWithRing(const QString& objectName, FirmwareFlashState* state,
                                              Clock& clock);
    // What the last scan found, with its time: "No USB device found (14:02:07)". It keeps its
    // line while empty, so the controls below never move.
    static QLabel* scanOutcome(const QString& objectName, FirmwareFlashState* state);
    // A drop-down whose entries carry their port names; choosing one chooses its port.
    static QComboBox* dropDown(const QString& objectName, FirmwareFlashState* state);
};

}  // namespace vg
