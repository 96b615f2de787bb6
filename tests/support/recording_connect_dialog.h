#pragma once

#include "device/connect_dialog_closer.h"

namespace vg::test {

// Counts the requests to close the connect dialog, and passes them on to the real dialog
// when a test gives one.
class RecordingConnectDialog final : public ConnectDialogCloser {
  public:
    void closeConnectDeviceDialog() override {
        ++closes;
        if (forwardTo != nullptr)
            forwardTo->closeConnectDeviceDialog();
    }
    int closes = 0;
    ConnectDialogCloser* forwardTo = nullptr;
};

}  // namespace vg::test
