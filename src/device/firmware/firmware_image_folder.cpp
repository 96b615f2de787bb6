#include "device/firmware/firmware_image_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "l10n/app_localizations.h"

namespace vg {

FirmwareImageFolder::FirmwareImageFolder(QString folder) : folder_(std::move(folder)) {}

std::optional<QString> FirmwareImageFolder::pathOf(std::string_view assetKey) const {
    if (folder_.isEmpty() || !assetKey.starts_with(keyPrefix))
        return std::nullopt;
    const QString relative =
        QString::fromUtf8(assetKey.substr(keyPrefix.size()).data(),
                          static_cast<qsizetype>(assetKey.size() - keyPrefix.size()));
    const QString cleaned = QDir::cleanPath(relative);
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || cleaned == QLatin1String("..") ||
        cleaned.startsWith(QLatin1String("../")) || relative.contains(QLatin1Char('\\')))
        return std::nullopt;
    return QDir(folder_).filePath(cleaned);
}

bool FirmwareImageFolder::contains(std::string_view assetKey) const {
    const std::optional<QString> path = pathOf(assetKey);
    return path && QFileInfo(*path).isFile();
}

QByteArray FirmwareImageFolder::read(std::string_view assetKey) const {
    if (!isInstalled())
        throw std::runtime_error(noImagesText().toStdString());
    const std::optional<QString> path = pathOf(assetKey);
    QFile file(path.value_or(QString()));
    if (!path || !QFileInfo(*path).isFile() || !file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Firmware image " + std::string(assetKey) +
                                 " is not in the firmware folder \"" +
                                 displayFolder().toStdString() + "\"");
    return file.readAll();
}

bool FirmwareImageFolder::isInstalled() const {
    return !folder_.isEmpty() && QFileInfo(folder_).isDir() &&
           !QDir(folder_).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
}

QString FirmwareImageFolder::displayFolder() const {
    return QDir::toNativeSeparators(QDir(folder_).absolutePath());
}

QString FirmwareImageFolder::noImagesText() const {
    return QString::fromStdString(
        AppLocalizations::of()->noFirmwareImagesInstalled(displayFolder().toStdString()));
}

QString FirmwareImageFolder::whereImagesGoText() const {
    return QString::fromStdString(
        AppLocalizations::of()->firmwareImagesGoIn(displayFolder().toStdString()));
}

}  // namespace vg
