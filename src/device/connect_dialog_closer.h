#pragma once

namespace vg {

// Closes the connect dialog when it is open (the shell owns that dialog); nothing otherwise.
// A simulated device closes it once it has connected.
class ConnectDialogCloser {
  public:
    virtual ~ConnectDialogCloser() = default;
    virtual void closeConnectDeviceDialog() = 0;
};

}  // namespace vg
