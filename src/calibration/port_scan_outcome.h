#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace vg {

class AvailableUsbDevice;

// The line a port search ("Scan", "Detect", "Refresh ports") leaves behind: what it found and
// when, so that a search with the same outcome as the last one still visibly ran.
class PortScanOutcome {
  public:
    // "Found: PL-R010124-0042, COM7 (14:02:07)" or "No USB device found (14:02:07)", in the
    // user's language; empty before any search (`at` invalid).
    static QString text(const QStringList& found, const QDateTime& at);
    static QString text(const std::vector<AvailableUsbDevice>& found, const QDateTime& at);
};

}  // namespace vg
