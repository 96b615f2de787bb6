#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>

namespace vg {

// Where the device firmware images are found. The application ships none: they lie in a
// folder that a setting names (empty in this build, so no image is found), laid out like the
// catalogue's asset keys below "assets/firmware/" — the key
// "assets/firmware/tenvo/tenvo_220925_v12.bin" is tenvo/tenvo_220925_v12.bin in the folder.
class FirmwareImageFolder {
  public:
    static constexpr std::string_view keyPrefix = "assets/firmware/";

    // `folder` empty: no images at all.
    explicit FirmwareImageFolder(QString folder = {});

    const QString& folder() const { return folder_; }

    // The file the key names; none without a folder, or for a key that does not start with
    // "assets/firmware/", is absolute or climbs out of the folder.
    std::optional<QString> pathOf(std::string_view assetKey) const;
    // Whether the key's file exists.
    bool contains(std::string_view assetKey) const;
    // The bytes of the key's image. Throws std::runtime_error when the key names no readable
    // file ("Firmware image … is not in the firmware folder …").
    QByteArray read(std::string_view assetKey) const;

  private:
    QString folder_;
};

}  // namespace vg
