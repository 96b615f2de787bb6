/*
 * Records the keys asked for before handing each read to the base class, and copies asset folders
 * for tests that alter them.
 */
#include "support/counting_asset_locator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace vg::test {

CountingAssetLocator::CountingAssetLocator() : AssetLocator(QString::fromUtf8(VG_ASSET_DIR)) {}

QByteArray CountingAssetLocator::read(QStringView key) const {
    // Noted before the read, so a key whose read throws is listed too.
    reads_.append(key.toString());
    return AssetLocator::read(key);
}

void copyAssets(const QString& folder, const QStringList& subfolders) {
    const QDir source(QString::fromUtf8(VG_ASSET_DIR));
    for (const QString& subfolder : subfolders) {
        QDirIterator files(source.filePath(subfolder), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString target = QDir(folder).filePath(source.relativeFilePath(file));
            // QFile::copy creates no folders and doesn't replace an existing target.
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
    }
}

}  // namespace vg::test
