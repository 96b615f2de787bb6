#pragma once

#include <string>
#include <vector>

#include "analysis_kind.h"
#include "core/metric_table.h"

namespace vg::analyse {

// The listed metrics of a table that have a value, in table order: each with its name and its
// value and unit as the results views show them (Metric's display operations in the current
// display units, the table's decimals). Metrics that are texts (a stance) give their text.
TableSection tableSection(std::string title, const MetricTable& table);

// The sections as --table prints them: per section a line "# <title>", then one line per
// metric, name, value and unit separated by tabs, and a blank line between sections.
std::string formatTables(const std::vector<TableSection>& sections);

}  // namespace vg::analyse
