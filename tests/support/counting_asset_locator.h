#pragma once

#include <QString>
#include <QStringList>

#include "platform/asset_locator.h"

namespace vg::test {

// An asset locator that remembers every key it was asked to read, in order (reads that fail
// included). By default it reads the source tree's assets.
class CountingAssetLocator : public AssetLocator {
  public:
    CountingAssetLocator();
    explicit CountingAssetLocator(QString root) : AssetLocator(std::move(root)) {}

    QByteArray read(QStringView key) const override;

    const QStringList& reads() const { return reads_; }
    void clearReads() { reads_.clear(); }

  private:
    mutable QStringList reads_;
};

// A copy of the source tree's assets below `folder` (the folders `subfolders` only), for
// tests that remove or change files.
void copyAssets(const QString& folder, const QStringList& subfolders);

}  // namespace vg::test
