#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/metric.h"

namespace vg {

// One row of a jump's block on the "Jump results" workbook sheet: the English label and a
// getter of the table's metric for the row (JumpMetricTable::getExcelMappings builds them).
struct JumpExcelMetricMapping {
    std::string label;
    std::function<const Metric&()> metricGetter;
};

// A row of the jump sheet as the code describes it: its label and the position of its metric
// among the jump table's keys.
struct JumpWorkbookRow {
    std::string_view label;
    std::size_t metricIndex;
};

inline constexpr std::size_t kJumpWorkbookRowCount = 219;

// The jump sheet's rows in sheet order; every metric of the jump table appears exactly once.
const std::array<JumpWorkbookRow, kJumpWorkbookRowCount>& jumpWorkbookRows();

}  // namespace vg
