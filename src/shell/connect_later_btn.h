#pragma once

#include <QPushButton>

namespace vg {

class DeviceConnectionProvider;
class DialogHost;

// The link under each tab of the connect dialog: "Connect later", or "Close" while a device
// is connected (the Bluetooth tab keeps "Connect later" throughout). A press closes the top
// dialog, which is the connect dialog itself (the barrier keeps the dialogs below from being
// pressed), and leaves the connection alone.
class ConnectLaterBtn : public QPushButton {
    Q_OBJECT

  public:
    enum class Wording { followConnection, alwaysConnectLater };

    ConnectLaterBtn(DeviceConnectionProvider& connection, DialogHost& dialogs,
                    Wording wording = Wording::followConnection, QWidget* parent = nullptr);

  private:
    void refresh();

    DeviceConnectionProvider& connection_;
    Wording wording_;
};

}  // namespace vg
