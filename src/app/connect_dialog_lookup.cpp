/*
 * Passes the close request to the currently registered closer, or does nothing without one.
 */
#include "app/connect_dialog_lookup.h"

#include "app/service_registry.h"

namespace vg {

void ConnectDialogLookup::closeConnectDeviceDialog() {
    if (ConnectDialogCloser* closer = registry_.find<ConnectDialogCloser>())
        closer->closeConnectDeviceDialog();
}

}  // namespace vg
