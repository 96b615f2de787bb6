#pragma once

#include <QDateTime>
#include <QString>
#include <cstddef>

namespace vg {

// The line a port search ("Detect", "Refresh ports") leaves behind: what it found and when, so
// that a search with the same outcome as the last one still visibly ran.
class PortScanOutcome {
  public:
    // "No USB device found (14:02:07)" or "Devices found: 2 (14:02:07)"; empty before any search
    // (`at` invalid).
    static QString text(std::size_t found, const QDateTime& at);
};

}  // namespace vg
