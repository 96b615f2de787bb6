#pragma once

#include <QString>

class QComboBox;
class QPushButton;

namespace vg {

class FirmwareFlashState;

// The port drop-down and its refresh button as the firmware tab and the workflow's upload
// step show them; both act on the screen's firmware flash state.
class FirmwarePortControls {
  public:
    // "⟳" with the tip "Refresh ports"; a press rescans the ports.
    static QPushButton* refreshButton(const QString& objectName, FirmwareFlashState* state);
    // A drop-down whose entries carry their port names; choosing one chooses its port.
    static QComboBox* dropDown(const QString& objectName, FirmwareFlashState* state);
};

}  // namespace vg
