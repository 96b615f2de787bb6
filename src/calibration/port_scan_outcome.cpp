#include "calibration/port_scan_outcome.h"

#include "l10n/app_localizations.h"

namespace vg {

QString PortScanOutcome::text(std::size_t found, const QDateTime& at) {
    if (!at.isValid())
        return {};
    const std::string time = at.toString(QStringLiteral("HH:mm:ss")).toStdString();
    const auto texts = AppLocalizations::of();
    return QString::fromStdString(found == 0
                                      ? texts->noUsbDeviceFound(time)
                                      : texts->usbDevicesFound(static_cast<int>(found), time));
}

}  // namespace vg
