#include "platform/export_path.h"

#include <QFileInfo>

namespace vg {

QString pathWithExtension(const QString& path, const QString& extension) {
    if (QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0)
        return path;
    // A name typed with a trailing dot ("Squad A.") gets the extension after that dot.
    return path.endsWith(QLatin1Char('.')) ? path + extension : path + QLatin1Char('.') + extension;
}

}  // namespace vg
