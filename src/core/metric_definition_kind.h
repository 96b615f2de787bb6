#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vg {

// The table and annotation kinds that hold class-wide metric definitions. Each kind has one
// definition document per language; the pogo table and the single-pogo-jump table read the
// same document into definitions of their own.
enum class MetricDefinitionKind {
    jumpMetricTable,
    jumpPlotAnnotations,
    isometricMetricTable,
    golfMetricTable,
    golfSwingAnnotations,
    copMetricTable,
    pogoMetricTable,
    pogoSingleJumpMetricTable,
};

inline constexpr std::size_t kMetricDefinitionKindCount = 8;

// Every kind in the order the definition loader runs the readers.
constexpr std::array<MetricDefinitionKind, kMetricDefinitionKindCount> kMetricDefinitionLoadOrder{
    MetricDefinitionKind::jumpMetricTable,      MetricDefinitionKind::jumpPlotAnnotations,
    MetricDefinitionKind::isometricMetricTable, MetricDefinitionKind::golfMetricTable,
    MetricDefinitionKind::golfSwingAnnotations, MetricDefinitionKind::copMetricTable,
    MetricDefinitionKind::pogoMetricTable,      MetricDefinitionKind::pogoSingleJumpMetricTable,
};

// The folder (and file stem) of the kind's documents: "jump_metric_table", …; both pogo
// kinds give "pogo_metric_table".
std::string_view documentFolder(MetricDefinitionKind kind);

// The asset key of the kind's document in one language:
// "packages/vigrant_cloud_models/assets/<folder>/<folder>_<languageCode>.json".
std::string documentAssetPath(MetricDefinitionKind kind, std::string_view languageCode);

}  // namespace vg
