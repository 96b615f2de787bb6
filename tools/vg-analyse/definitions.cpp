/*
 * Fills the shared metric definitions from the English documents of an asset folder, one per kind
 * in the fixed load order, and stops at the first that cannot be opened; kinds loaded before it
 * are not unloaded.
 */
#include "definitions.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "core/metric_definition_kind.h"
#include "core/metric_definitions.h"

namespace vg::analyse {

void loadEnglishDefinitions(const std::filesystem::path& assetFolder) {
    for (MetricDefinitionKind kind : kMetricDefinitionLoadOrder) {
        const std::filesystem::path file = assetFolder / documentAssetPath(kind, "en");
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            throw std::runtime_error("Cannot read the metric definitions \"" + file.string() +
                                     "\"; name the asset folder with --assets <folder>");
        }
        // The whole document is read into memory first, because loadText takes text.
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        MetricDefinitions::loadText(kind, text);
    }
}

}  // namespace vg::analyse
