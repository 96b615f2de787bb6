#include "platform/export_path.h"

#include <QFileInfo>

namespace vg {

QString pathWithOfferedExtension(const QString& path, const QStringList& extensions) {
    if (extensions.isEmpty())
        return path;
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& extension : extensions) {
        if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
            return path;
    }
    // A name typed with a trailing dot ("Squad A.") gets the extension after that dot.
    const QString& first = extensions.front();
    return path.endsWith(QLatin1Char('.')) ? path + first : path + QLatin1Char('.') + first;
}

}  // namespace vg
