#pragma once

#include <QString>
#include <QStringList>

namespace vg {

// The path a user gave in a save dialog, with the first of the offered extensions (without the
// dot: "xlsx", "csv") added when the name ends in none of them: a workbook saved as "Squad A"
// becomes "Squad A.xlsx", so that the system opens it with the right program. The extensions
// are compared without regard to case; with none offered the path stays as given. The
// save-file dialog (WidgetDialogHost::chooseSaveFile) applies it before it hands the path
// back, and asks before the file it names is replaced.
QString pathWithOfferedExtension(const QString& path, const QStringList& extensions);

}  // namespace vg
