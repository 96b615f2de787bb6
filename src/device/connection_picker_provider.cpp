/*
 * Stores the choice for each kind of device separately, so setting one leaves the other two as
 * they were.
 */
#include "device/connection_picker_provider.h"

namespace vg {

void ConnectionPickerProvider::setChosenBleDevice(std::shared_ptr<const BleScanResult> result,
                                                  bool notify) {
    chosenBle_ = std::move(result);
    // Emitted after the store, so a slot reads the new choice; choosing the same value again also
    // emits.
    if (notify)
        emit changed();
}

void ConnectionPickerProvider::setChosenUsbPort(std::optional<AvailableUsbDevice> port,
                                                bool notify) {
    chosenUsb_ = std::move(port);
    if (notify)
        emit changed();
}

void ConnectionPickerProvider::setChosenSimDevice(std::optional<AvailableSimulatedDevice> device,
                                                  bool notify) {
    chosenSim_ = std::move(device);
    if (notify)
        emit changed();
}

}  // namespace vg

#include "moc_connection_picker_provider.cpp"
