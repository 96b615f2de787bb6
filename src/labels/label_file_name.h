#pragma once

#include <QString>
#include <QtGlobal>

namespace vg {

// Names made from a serial number, which may come from a USB descriptor: every character
// outside A–Z, a–z, 0–9, ".", "_" and "-" becomes "_", so the name cannot leave the chosen
// folder or confuse a print queue.
class LabelFileName {
  public:
    static QString safePart(const QString& text);
    // "Label_" + serial + "_" + milliseconds since the Unix epoch.
    static QString jobName(const QString& serialNumber, qint64 millisecondsSinceEpoch);
    // The job name + ".pdf".
    static QString suggestedFileName(const QString& serialNumber, qint64 millisecondsSinceEpoch);
};

}  // namespace vg
