#include "device/firmware/firmware_image_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

#include "device/firmware/firmware_option.h"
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
    // Any image in its place is read, catalogue image or not (the bootloaders and the ESP32
    // companions are none).
    const std::optional<QString> path = pathOf(assetKey);
    QFile file(path.value_or(QString()));
    if (path && QFileInfo(*path).isFile() && file.open(QIODevice::ReadOnly))
        return file.readAll();
    // A folder that is missing or empty gets the text that says where images go; otherwise
    // the missing file is named.
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir() ||
        QDir(folder_).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
        throw std::runtime_error(noImagesText().toStdString());
    throw std::runtime_error("Firmware image " + std::string(assetKey) +
                             " is not in the firmware folder \"" + displayFolder().toStdString() +
                             "\"");
}

bool FirmwareImageFolder::isInstalled() const {
    // A file the catalogue does not name where it looks (an image put straight into the folder)
    // is of no use to any update, so it does not count.
    const auto& catalogue = FirmwareOption::catalogue();
    return std::any_of(catalogue.begin(), catalogue.end(),
                       [this](const FirmwareOption& option) { return contains(option.assetPath); });
}

QString FirmwareImageFolder::layoutText() {
    QStringList folders;
    for (const FirmwareOption& option : FirmwareOption::catalogue()) {
        const std::string_view key = std::string_view(option.assetPath).substr(keyPrefix.size());
        const QString family = QString::fromUtf8(key.substr(0, key.find('/') + 1));
        if (!folders.contains(family))
            folders << family;
    }
    return QString::fromStdString(AppLocalizations::of()->firmwareImagesLayout(
        folders.join(QStringLiteral(", ")).toStdString()));
}

QString FirmwareImageFolder::displayFolder() const {
    return QDir::toNativeSeparators(QDir(folder_).absolutePath());
}

QString FirmwareImageFolder::noImagesText() const {
    return QString::fromStdString(
               AppLocalizations::of()->noFirmwareImagesInstalled(displayFolder().toStdString())) +
           QLatin1Char(' ') + layoutText();
}

QString FirmwareImageFolder::whereImagesGoText() const {
    return QString::fromStdString(
        AppLocalizations::of()->firmwareImagesGoIn(displayFolder().toStdString()));
}

}  // namespace vg
