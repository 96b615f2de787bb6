/*
 * Fills a temporary folder with repeatable byte patterns under the paths that firmware asset keys
 * name. Adding and removing both map the key through fileOf, so they agree on the file. The same
 * length and seed give the same bytes, which lets a test compare what was sent with what add
 * returned.
 */
#include "support/firmware_images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "device/firmware/firmware_option.h"

namespace vg::test {

namespace {

// Drops the prefix: "assets/firmware/tenvo/a.bin" becomes "tenvo/a.bin" in the folder. Another
// prefix throws.
QString fileOf(const QTemporaryDir& dir, const std::string& assetKey) {
    const std::string prefix = "assets/firmware/";
    if (assetKey.rfind(prefix, 0) != 0)
        throw std::invalid_argument("Not a firmware key: " + assetKey);
    return dir.filePath(QString::fromStdString(assetKey.substr(prefix.size())));
}

}  // namespace

std::vector<std::uint8_t> testImage(std::size_t length, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(length);
    // The xorshift steps below would stay at zero forever from a zero state; this sum can't be
    // zero or wrap for a seed up to 255.
    std::uint32_t state = 2463534242u + seed;
    for (std::uint8_t& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<std::uint8_t>(state);
    }
    return bytes;
}

FirmwareFolder::FirmwareFolder() {
    if (!dir_.isValid())
        throw std::runtime_error("No temporary folder for the firmware images");
}

std::vector<std::uint8_t> FirmwareFolder::add(const std::string& assetKey, std::size_t length,
                                              std::uint8_t seed) {
    const QString path = fileOf(dir_, assetKey);
    // QFile doesn't create missing folders, so the key's subfolders come first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::vector<std::uint8_t> bytes = testImage(length, seed);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Cannot write " + path.toStdString());
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return bytes;
}

void FirmwareFolder::addWholeCatalogue() {
    std::uint8_t seed = 1;
    // A new seed per image gives neighbours different bytes, so a mix-up shows even at equal
    // length.
    for (const FirmwareOption& option : FirmwareOption::catalogue())
        add(option.assetPath, 2048, seed++);
}

void FirmwareFolder::addEsp32Companions(const std::string& family) {
    const std::string folder = "assets/firmware/" + family + "/";
    add(folder + "bootloader/bootloader.bin", 1200, 101);
    add(folder + "partition_table/partition-table.bin", 3072, 102);
    add(folder + "ota_data/ota_data_initial.bin", 8192, 103);
}

void FirmwareFolder::remove(const std::string& assetKey) {
    QFile::remove(fileOf(dir_, assetKey));
}

}  // namespace vg::test
