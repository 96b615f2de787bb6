#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/metric_definition_kind.h"
#include "core/metric_definitions.h"

// Helpers shared by the golf record tests.
namespace vg::test {

// Installs the application's English definitions of one kind.
inline void loadEnglishDefinitions(MetricDefinitionKind kind) {
    const std::string path = std::string(VG_ASSET_DIR) + "/" + documentAssetPath(kind, "en");
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    std::stringstream text;
    text << file.rdbuf();
    MetricDefinitions::loadText(kind, text.str());
}

inline void loadEnglishGolfDefinitions() {
    loadEnglishDefinitions(MetricDefinitionKind::golfMetricTable);
    loadEnglishDefinitions(MetricDefinitionKind::golfSwingAnnotations);
}

}  // namespace vg::test
