#pragma once

#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vg::test {

// Bytes standing in for a firmware image: a fixed pseudo-random pattern, never a program.
std::vector<std::uint8_t> testImage(std::size_t length, std::uint8_t seed = 1);

// A firmware folder of a test, laid out as the setting's folder is (tenvo/…, vg_wireless/…),
// holding the stand-in images a test puts there.
class FirmwareFolder {
  public:
    FirmwareFolder();

    QString path() const { return dir_.path(); }
    // Writes a stand-in image for the catalogue's asset key; returns its bytes.
    std::vector<std::uint8_t> add(const std::string& assetKey, std::size_t length = 4096,
                                  std::uint8_t seed = 1);
    // Every image of the catalogue, each 2,048 bytes.
    void addWholeCatalogue();
    // The bootloader, partition table and OTA data of an ESP32 family ("tenvo",
    // "vg_wireless").
    void addEsp32Companions(const std::string& family);
    void remove(const std::string& assetKey);

  private:
    QTemporaryDir dir_;
};

}  // namespace vg::test
