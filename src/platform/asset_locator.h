#pragma once

#include <QByteArray>
#include <QString>

namespace vg {

// Finds the application's asset files (metric definitions, catalogues, example recordings,
// fonts) under one root folder, by their asset keys: "assets/old_datasets/stadex/x.csv" is
// old_datasets/stadex/x.csv under the root; keys starting with "packages/" or "submodules/",
// like every other relative key, are taken as they are. A key that is absolute or climbs out
// of the root ("..") is refused: assets never name files elsewhere.
class AssetLocator {
  public:
    // The folder beside the executable that an installed application carries its assets in.
    static constexpr const char* installedFolderName = "data";

    explicit AssetLocator(QString root);
    virtual ~AssetLocator() = default;
    AssetLocator(const AssetLocator&) = default;
    AssetLocator& operator=(const AssetLocator&) = default;

    // The root of this run: `chosenFolder` when the settings name one (it must exist), else
    // data/ beside the executable, else the source tree's assets/ (a developer build). Throws
    // std::runtime_error naming the folders looked in when none exists.
    static AssetLocator find(const QString& chosenFolder, const QString& executableFolder);

    const QString& root() const { return root_; }

    // The path of the asset. Throws ArgumentError for an empty, absolute or climbing key.
    QString path(QStringView key) const;
    // The asset's bytes. Throws std::runtime_error naming the key when it cannot be read.
    // Virtual so that tests can watch which assets a reader reads.
    virtual QByteArray read(QStringView key) const;

  private:
    QString root_;
};

}  // namespace vg
