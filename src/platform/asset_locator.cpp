/*
 * Settles on one root folder and maps asset keys to paths below it. The root is chosen once, from
 * the settings, the installation or the source tree, and reading goes through the same key check
 * as asking for a path. The check looks at the text of the key alone; whether the file exists
 * shows when it is opened.
 */
#include "platform/asset_locator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "core/errors.h"

namespace vg {

namespace {

bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

[[noreturn]] void refuse(QStringView key, const char* why) {
    throw ArgumentError("Asset key \"" + key.toString().toStdString() + "\" " + why);
}

}  // namespace

AssetLocator::AssetLocator(QString root) : root_(QDir::cleanPath(std::move(root))) {}

AssetLocator AssetLocator::find(const QString& chosenFolder, const QString& executableFolder) {
    // A chosen folder that does not exist is an error and does not fall back to the other places,
    // so a mistyped setting is noticed.
    if (!chosenFolder.isEmpty()) {
        if (!isFolder(chosenFolder))
            throw std::runtime_error("No assets folder at " +
                                     QDir::toNativeSeparators(chosenFolder).toStdString());
        // Made absolute so that a later change of the working directory does not move the root.
        return AssetLocator(QFileInfo(chosenFolder).absoluteFilePath());
    }
    const QString installed = QDir(executableFolder).filePath(QLatin1String(installedFolderName));
    if (isFolder(installed))
        return AssetLocator(installed);
    const QString sourceTree = QString::fromUtf8(VG_SOURCE_ASSET_DIR);
    if (isFolder(sourceTree))
        return AssetLocator(sourceTree);
    throw std::runtime_error("No assets folder: looked in " +
                             QDir::toNativeSeparators(installed).toStdString() + " and " +
                             QDir::toNativeSeparators(sourceTree).toStdString());
}

QString AssetLocator::path(QStringView key) const {
    if (key.isEmpty())
        refuse(key, "is empty");
    // The colon test refuses drive forms such as "C:fonts/a.ttf", which has no slash after the
    // colon and is not absolute to Qt.
    if (key.startsWith(u'/') || key.startsWith(u'\\') || QDir::isAbsolutePath(key.toString()) ||
        (key.size() >= 2 && key[1] == u':'))
        refuse(key, "is absolute");
    QStringView relative = key;
    // Drops the seven characters of "assets/", so "assets/fonts/a.ttf" and "fonts/a.ttf" name the
    // same file.
    if (relative.startsWith(u"assets/"))
        relative = relative.mid(7);
    // Splitting at both kinds of slash refuses "a\..\b" on every platform. Whole pieces are
    // compared, so a name like "a..b" passes.
    for (QStringView part : relative.split(u'/')) {
        for (QStringView piece : part.split(u'\\')) {
            if (piece == u"..")
                refuse(key, "leaves the assets folder");
        }
    }
    return root_ + QLatin1Char('/') + relative.toString();
}

QByteArray AssetLocator::read(QStringView key) const {
    QFile file(path(key));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read the asset " + key.toString().toStdString() + ": " +
                                 file.errorString().toStdString());
    return file.readAll();
}

}  // namespace vg
