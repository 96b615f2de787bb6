#pragma once

#include <QPushButton>

namespace vg {

class DeviceConnectionProvider;
class DialogHost;

// "Connect device", 40 high, which the live views place over their dimmed content: it opens
// the connect dialog, and is disabled while a device is connected (following the connection
// by itself).
class ConnectDeviceBtn : public QPushButton {
    Q_OBJECT

  public:
    static constexpr int buttonHeight = 40;

    ConnectDeviceBtn(DeviceConnectionProvider& connection, DialogHost& dialogs,
                     QWidget* parent = nullptr);

  private:
    void refresh();

    DeviceConnectionProvider& connection_;
};

}  // namespace vg
