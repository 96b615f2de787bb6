#pragma once

#include "device/connect_dialog_closer.h"

namespace vg::test {

// Counts the requests to close the connect dialog.
class RecordingConnectDialog final : public ConnectDialogCloser {
  public:
    void closeConnectDeviceDialog() override { ++closes; }
    int closes = 0;
};

}  // namespace vg::test
