#pragma once

#include <QStringView>
#include <nlohmann/json.hpp>

#include "platform/asset_locator.h"

namespace vg {

// Reads one metric-definition document of a language laid over its English baseline.
class MetricTableLoader {
  public:
    explicit MetricTableLoader(const AssetLocator& assets) : assets_(assets) {}

    // The two assets parsed as JSON objects and merged with MetricTableMerger: the baseline's
    // structure and entries with the overlay's translations over them. Throws
    // std::runtime_error naming the asset when one is missing or not a JSON object, and the
    // merger's TypeError when their shapes do not fit.
    nlohmann::ordered_json loadWithBaseline(QStringView baselineKey, QStringView overlayKey) const;

  private:
    nlohmann::ordered_json readObject(QStringView key) const;

    const AssetLocator& assets_;
};

}  // namespace vg
