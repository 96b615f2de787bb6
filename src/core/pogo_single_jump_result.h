#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "core/pogo_single_jump_metric_table.h"

namespace vg {

// One hop of a pogo test: its place in the series, where its flight starts and ends in the
// analysed window, and its metrics.
class PogoSingleJumpResult {
  public:
    PogoSingleJumpResult(std::int64_t numberInSequence, std::int64_t takeoffIndex,
                         std::int64_t landingIndex, PogoSingleJumpMetricTable metricTable)
        : numberInSequence(numberInSequence),
          takeoffIndex(takeoffIndex),
          landingIndex(landingIndex),
          metricTable(std::move(metricTable)) {}

    // A hop from one hop map: "number_in_sequence", "takeoff_index" and "landing_index" are
    // required numbers, truncated to integers; the rest is PogoSingleJumpMetricTable::fromJson.
    // Throws TypeError for a missing or non-numeric index, an index that is not a finite
    // number within the 64-bit range, or a malformed metric value.
    static PogoSingleJumpResult fromJson(const nlohmann::ordered_json& hop);

    // The three indices followed by the table's ten values, in one flat map.
    nlohmann::ordered_json toJson() const;

    // A flight longer than 1 s or a contact longer than 1 s: not a real hop (a step off the
    // plate, a pause), so it starts out excluded from the averages.
    bool hasLargeGap() const;

    // W/kg of body mass; see PogoMetrics::powerRelativeToBodyweight.
    double powerRelativeToBodyweight() const { return metricTable.powerRelativeToBodyweight(); }

    std::int64_t numberInSequence;  // 1-based position in the series
    std::int64_t takeoffIndex;      // first flight sample, counted from the analysed window
    std::int64_t landingIndex;      // last flight sample, counted from the analysed window
    PogoSingleJumpMetricTable metricTable;
};

}  // namespace vg
