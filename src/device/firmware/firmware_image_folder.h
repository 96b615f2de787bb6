#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>

namespace vg {

// Where the device firmware images are found. The application ships none (none is ours to
// ship): an installation puts them into its firmware folder ("firmware" beside the executable
// unless a setting names another), laid out like the catalogue's asset keys below
// "assets/firmware/" — the key "assets/firmware/tenvo/tenvo_220925_v12.bin" is
// tenvo/tenvo_220925_v12.bin in the folder. While the folder holds no catalogue image where
// the catalogue looks for it, the texts the user sees say so, name it and give the layout.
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
    // The bytes of the key's image (catalogue image or not). Throws std::runtime_error when the
    // key names no readable file: noImagesText() when the folder is missing or empty, else
    // "Firmware image … is not in the firmware folder …".
    QByteArray read(std::string_view assetKey) const;

    // Whether any image is installed: some catalogue image lies where the catalogue expects it.
    bool isInstalled() const;
    // The folder as the user's system writes it, absolute.
    QString displayFolder() const;
    // "No firmware images are installed. They go in the folder …" and the layout, in the user's
    // language.
    QString noImagesText() const;
    // "Each image goes in the subfolder of its device family: vg_wireless/, tenvo/, …".
    static QString layoutText();
    // "Firmware images go in the folder …", in the user's language.
    QString whereImagesGoText() const;

  private:
    QString folder_;
};

}  // namespace vg
