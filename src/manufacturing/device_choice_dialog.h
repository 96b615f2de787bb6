#pragma once

#include <QFrame>
#include <QVariant>
#include <functional>
#include <vector>

#include "device/available_usb_device.h"

namespace vg {

// "Select Device": one entry per device (its serial, and its product name under it) and a
// Cancel button. Choosing an entry closes the dialog with the entry's index; Cancel closes
// it with nothing.
class DeviceChoiceDialog : public QFrame {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "select_device";

    DeviceChoiceDialog(const std::vector<AvailableUsbDevice>& devices,
                       std::function<void(QVariant result)> close, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vg
