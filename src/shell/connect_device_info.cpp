/*
 * Lays out a centred column of labels once and fills it from the connection on each refresh().
 * Nothing here listens to the connection, so the owner has to call refresh() after a change. Every
 * refresh with a device sets the visibility of each optional part anew, so nothing from an earlier
 * device stays on show. The extent decides whether bridge serial and battery are asked for at all.
 */
#include "shell/connect_device_info.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "device/device_connection_provider.h"
#include "device/known_serial_number.h"
#include "l10n/app_localizations.h"
#include "shell/connect_style.h"

namespace vg {

namespace {

using connect_style::q;

const char* const kConnectInfoUnknown = "Unknown";

}  // namespace

ConnectDeviceInfo::ConnectDeviceInfo(Extent extent, QWidget* parent)
    : QWidget(parent), extent_(extent) {
    setObjectName(QStringLiteral("DeviceInfo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 20);
    layout->setSpacing(0);
    name_ = connect_style::label(QStringLiteral("device_info_name"), connect_style::titlePixels,
                                 connect_style::white, 600);
    serial_ = connect_style::label(QStringLiteral("device_info_serial"), connect_style::smallPixels,
                                   connect_style::dimmedWhite);
    bridgeSerial_ = connect_style::label(QStringLiteral("device_info_bridge_serial"),
                                         connect_style::smallPixels, connect_style::dimmedWhite);
    layout->addWidget(name_);
    layout->addSpacing(12);
    layout->addWidget(serial_);
    layout->addWidget(bridgeSerial_);

    statusRow_ = new QWidget(this);
    statusRow_->setObjectName(QStringLiteral("device_info_status"));
    auto* row = new QHBoxLayout(statusRow_);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(12);
    firmware_ = connect_style::label(QStringLiteral("device_info_firmware"),
                                     connect_style::smallPixels, connect_style::dimmedWhite);
    firmware_->setWordWrap(false);
    divider_ = new QWidget(statusRow_);
    divider_->setObjectName(QStringLiteral("device_info_divider"));
    divider_->setFixedSize(1, 12);
    divider_->setStyleSheet(
        QStringLiteral("background: %1;").arg(connect_style::cssColor(connect_style::dimmedWhite)));
    battery_ = connect_style::label(QStringLiteral("device_info_battery"),
                                    connect_style::smallPixels, connect_style::dimmedWhite);
    battery_->setWordWrap(false);
    row->addStretch();
    row->addWidget(firmware_);
    row->addWidget(divider_);
    row->addWidget(battery_);
    row->addStretch();
    layout->addWidget(statusRow_);
    // An explicit hide() keeps the widget hidden even when its parent is shown, until a refresh
    // finds a device.
    hide();
}

void ConnectDeviceInfo::refresh(const DeviceConnectionProvider& connection) {
    // A connection that reports itself connected but has no device yet is treated like no
    // connection.
    const auto device = connection.isConnected() ? connection.connectedDevice() : nullptr;
    setVisible(device != nullptr);
    // The labels keep their old texts here; they are out of sight, and the next refresh with a
    // device sets them again before they matter.
    if (device == nullptr)
        return;
    const auto texts = AppLocalizations::of();
    name_->setText(q(device->productName.empty() ? kConnectInfoUnknown : device->productName));
    serial_->setText(q(texts->deviceSerial()) + QStringLiteral(": ") +
                     q(knownSerialNumber(*device).value_or(kConnectInfoUnknown)));

    const bool bluetooth = extent_ == Extent::bluetooth;
    // In the USB extent the optional stays empty without asking the connection, which hides the
    // line.
    const auto bridge = bluetooth ? connection.bridgeSerialNumber() : std::nullopt;
    bridgeSerial_->setVisible(bridge.has_value());
    if (bridge) {
        bridgeSerial_->setContentsMargins(0, 4, 0, 0);
        bridgeSerial_->setText(q(texts->deviceBridgeSerial()) + QStringLiteral(": ") + q(*bridge));
    }

    // The device's own version is used only when there is no metadata at all. Metadata with an
    // invalid version hides the firmware text; it does not fall back to the device's version.
    const DeviceFirmwareVersion& version =
        device->metaData ? device->metaData->firmwareVersion : device->firmwareVersion;
    const bool showFirmware = !version.isInvalid();
    firmware_->setVisible(showFirmware);
    if (showFirmware) {
        firmware_->setText(q(texts->deviceFirmware()) + QStringLiteral(": ") +
                           QStringLiteral("%1.%2.%3")
                               .arg(version.major())
                               .arg(version.minor())
                               .arg(version.patch()));
    }
    // An empty level means either the USB extent or a battery level that is not known; both hide
    // the battery.
    const auto level = bluetooth ? connection.batteryLevel() : std::nullopt;
    battery_->setVisible(level.has_value());
    if (level) {
        // An unknown charging state counts as not charging, so the percentage is shown.
        const bool charging = connection.isCharging().value_or(false);
        // The charging text replaces the whole "label: 45%" form, percentage included.
        battery_->setText(charging ? q(texts->deviceBatteryCharging())
                                   : q(texts->deviceBattery()) + QStringLiteral(": ") +
                                         QString::number(*level) + QStringLiteral("%"));
        // The colour is set at every refresh because the label may still be red from a lower
        // level. A level of 19 reads red and 20 reads dimmed white, and this holds while charging
        // as well.
        connect_style::restyle(
            *battery_, connect_style::smallPixels,
            *level < lowBatteryPercent ? connect_style::red : connect_style::dimmedWhite);
    }
    // The divider needs a neighbour on both sides, the row at least one. In the USB extent the
    // level is always empty, so a valid firmware version stands there alone.
    divider_->setVisible(showFirmware && level.has_value());
    statusRow_->setVisible(showFirmware || level.has_value());
}

}  // namespace vg

#include "moc_connect_device_info.cpp"
