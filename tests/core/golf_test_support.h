#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/metric_definition_kind.h"
#include "core/metric_definitions.h"
#include "support/asset_files.h"

// Helpers shared by the golf record tests.
namespace vg::test {

// Installs the application's English definitions of one kind.
inline void loadEnglishDefinitions(MetricDefinitionKind kind) {
    MetricDefinitions::load(kind, definitionDocument(kind));
}

inline void loadEnglishGolfDefinitions() {
    loadEnglishDefinitions(MetricDefinitionKind::golfMetricTable);
    loadEnglishDefinitions(MetricDefinitionKind::golfSwingAnnotations);
}

}  // namespace vg::test
