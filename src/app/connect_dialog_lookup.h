#pragma once

#include "device/connect_dialog_closer.h"

namespace vg {

class ServiceRegistry;

// How the device link closes the connect dialog: through whatever the registry holds as
// ConnectDialogCloser at the moment of the call (the shell that opens the dialog registers
// it, after the facade exists). Without one there is no connect dialog to close.
class ConnectDialogLookup final : public ConnectDialogCloser {
  public:
    explicit ConnectDialogLookup(ServiceRegistry& registry) : registry_(registry) {}

    void closeConnectDeviceDialog() override;

  private:
    ServiceRegistry& registry_;
};

}  // namespace vg
