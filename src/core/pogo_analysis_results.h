#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/ordered_index_set.h"
#include "core/pogo_metric_table.h"
#include "core/pogo_single_jump_result.h"
#include "core/result_trial.h"
#include "core/shared_enums.h"

namespace vg {

// The stored result of a pogo test: every hop the analysis found, the hops the user left
// out, and the averages over the best of the others. Built once per analysis run and then
// changed in place by the views (exclusions, average count), each change followed by
// recalculateAverages. Written only; a stored pogo record is never read back.
class PogoAnalysisResults : public ResultTrial {
  public:
    explicit PogoAnalysisResults(bool singlePlate) : singlePlate(singlePlate) {}

    // The record of one run of the pogo analysis, from its result map. An error map (only
    // "error") gives no hops and no averages. Hops with a large gap start out excluded, then
    // the averages are calculated. Throws TypeError for a map that is not an object, a
    // non-integer "trim_start_index" or body-weight index, a non-numeric "body_weight", an
    // "individual_jumps" that is not a list of maps, or a malformed hop.
    static PogoAnalysisResults fromAlgorithmJson(const nlohmann::ordered_json& map,
                                                 bool singlePlate, double sampleRate);

    // avgMetrics from the hops not excluded: absent when none is left, otherwise the
    // averages over the best avgCount of them.
    void recalculateAverages();

    // The stored form (trimStartIndex and the comments are not written; the raw-data path
    // and the tags only when not empty).
    nlohmann::ordered_json toJson() const;

    bool singlePlate;
    double bodyWeight = 0;  // N
    std::optional<std::int64_t> bodyWeightStartIndex;
    std::optional<std::int64_t> bodyWeightStopIndex;
    std::int64_t trimStartIndex = 0;  // sample of the recording where the analysed window starts
    Stance legStance = Stance::DUAL;
    std::int64_t avgCount = 5;
    OrderedIndexSet excludedJumpIndices;  // numberInSequence of each excluded hop
    std::optional<PogoMetricTable> avgMetrics;
    std::vector<PogoSingleJumpResult> jumps;  // in the order the analysis reported them
    bool withArmswing = false;
};

}  // namespace vg
