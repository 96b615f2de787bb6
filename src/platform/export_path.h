#pragma once

#include <QString>

namespace vg {

// The path a user typed in a save dialog, with the file type's extension added when the name
// lacks it: a workbook saved as "Squad A" becomes "Squad A.xlsx", so that the system opens it
// with the right program. The extension is compared without regard to case.
QString pathWithExtension(const QString& path, const QString& extension);

}  // namespace vg
