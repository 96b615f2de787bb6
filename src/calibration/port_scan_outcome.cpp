/*
 * Words the result of a port scan as one localised line with the time of day. The overload for
 * devices reduces each to a name and hands over to the one for names, so the wording is decided in
 * a single place.
 */
#include "calibration/port_scan_outcome.h"

#include "device/available_usb_device.h"
#include "l10n/app_localizations.h"

namespace vg {

// An invalid time yields an empty text, whatever was found.
QString PortScanOutcome::text(const QStringList& found, const QDateTime& at) {
    if (!at.isValid())
        return {};
    const std::string time = at.toString(QStringLiteral("HH:mm:ss")).toStdString();
    const auto texts = AppLocalizations::of();
    return QString::fromStdString(
        found.isEmpty()
            ? texts->noUsbDeviceFoundAt(time)
            : texts->devicesFoundAt(found.join(QStringLiteral(", ")).toStdString(), time));
}

QString PortScanOutcome::text(const std::vector<AvailableUsbDevice>& found, const QDateTime& at) {
    // A device is named by its serial number, a port that gave none by its name.
    QStringList names;
    for (const AvailableUsbDevice& device : found)
        names << QString::fromStdString(device.hasSerialNumber() ? device.serialNumber()
                                                                 : device.portName());
    return text(names, at);
}

}  // namespace vg
