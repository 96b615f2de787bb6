#pragma once

#include <QPushButton>
#include <cstddef>

namespace vg {

class DeviceConnectionProvider;

// One example recording in the picker: a grey (0xFF535C68) rounded button, 40 high and at
// least 160 wide, labelled with the recording's label. It shows only while a device is
// connected (it follows the device connection facade). Pressing it emits picked() with its
// row of the example table.
class GreyButton : public QPushButton {
    Q_OBJECT

  public:
    static constexpr QRgb color = 0xFF535C68;
    static constexpr int buttonHeight = 40;
    static constexpr int buttonMinimumWidth = 160;

    GreyButton(std::size_t row, DeviceConnectionProvider& devices, QWidget* parent = nullptr);

    std::size_t row() const { return row_; }

  signals:
    void picked(std::size_t row);

  private:
    void followDevice();

    std::size_t row_;
    DeviceConnectionProvider& devices_;
};

}  // namespace vg
