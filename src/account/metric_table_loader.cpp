/*
 * Reads two JSON assets and lays the second over the first. Both must be read and checked before
 * the merge, and the baseline goes first, so its error is the one reported when both are bad.
 */
#include "account/metric_table_loader.h"

#include <stdexcept>

#include "core/metric_table_merger.h"

namespace vg {

nlohmann::ordered_json MetricTableLoader::readObject(QStringView key) const {
    const QByteArray bytes = assets_.read(key);
    // With exceptions off, bad syntax gives a discarded value, which is no object either; the one
    // check below thus covers both broken JSON and a wrong top-level type.
    nlohmann::ordered_json json =
        nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!json.is_object()) {
        throw std::runtime_error("The asset " + key.toString().toStdString() +
                                 " is not a JSON object");
    }
    return json;
}

nlohmann::ordered_json MetricTableLoader::loadWithBaseline(QStringView baselineKey,
                                                           QStringView overlayKey) const {
    const nlohmann::ordered_json baseline = readObject(baselineKey);
    const nlohmann::ordered_json overlay = readObject(overlayKey);
    return MetricTableMerger::mergeTranslations(baseline, overlay);
}

}  // namespace vg
