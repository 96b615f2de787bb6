/*
 * Labels a button from one row of the example table, emits that row when clicked, and ties its
 * visibility to the device connection. It keeps a reference to the provider, which must therefore
 * outlive it.
 */
#include "widgets/grey_button.h"

#include "device/device_connection_provider.h"
#include "widgets/material_color.h"

namespace vg {

GreyButton::GreyButton(std::size_t row, DeviceConnectionProvider& devices, QWidget* parent)
    : QPushButton(parent), row_(row), devices_(devices) {
    setObjectName(QStringLiteral("old_dataset_%1").arg(row));
    setText(QString::fromStdString(OldDatasetService::datasets().at(row).label));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(buttonHeight);
    setMinimumWidth(buttonMinimumWidth);
    // name() leaves out the alpha byte, so 0xFF535C68 becomes #535c68.
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                       " border-radius: 8px; font-size: 14px; padding: 0 16px; }")
            .arg(QColor::fromRgba(color).name(), QColor::fromRgba(colors::lightText).name()));
    connect(this, &QPushButton::clicked, this, [this] { emit picked(row_); });
    connect(&devices_, &DeviceConnectionProvider::changed, this, &GreyButton::followDevice);
    // The signal reports later changes only, so the state at creation is read here.
    followDevice();
}

void GreyButton::followDevice() {
    // Nothing to play on without a device.
    setVisible(devices_.isConnected());
}

}  // namespace vg

#include "moc_grey_button.cpp"
