#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/metric_definition_kind.h"

// The application's asset files as the tests read them, from the source tree.
namespace vg::test {

// The text of an asset, by its key below assets/ ("packages/…/jump_metric_table_en.json").
// Throws std::runtime_error naming the file when it cannot be read.
std::string readAssetText(std::string_view key);

// The shipped definition document of a kind in one language, parsed.
nlohmann::ordered_json definitionDocument(MetricDefinitionKind kind,
                                          std::string_view language = "en");

}  // namespace vg::test
