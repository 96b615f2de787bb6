#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/cop_ellipse_parameters.h"
#include "core/cop_metric_table.h"
#include "core/cop_test_conditions.h"
#include "core/offset_orv.h"
#include "core/result_trial.h"
#include "core/shared_enums.h"

namespace vg {

// The kinds of balance test; only quiet standing exists.
enum class CopTestType { quietStand };
std::string toString(CopTestType type);  // "CopTestType.quietStand"

// The optional parts of a balance trial; each may be absent.
struct CopTrialDetails {
    std::optional<std::vector<OffsetOrv>> leftPlatePositionsFiltered{};
    std::optional<std::vector<OffsetOrv>> rightPlatePositionsFiltered{};
    std::optional<CopEllipseParameters> leftPlateEllipseParameters{};
    std::optional<CopEllipseParameters> rightPlateEllipseParameters{};
    std::optional<CopTestConditions> testConditions{};
};

// One balance test: its metrics, the conditions it ran under, and the filtered plate paths
// with their ellipses for drawing. Created when a recording stops; written only (there is no
// reader of the stored form).
class CopTrial : public ResultTrial {
  public:
    CopTrial(Date date, CopMetricTable metricTable, double durationSeconds, double sampleRate,
             CopTrialDetails details = {});

    Stance stance() const { return metricTable.stance(); }

    // The stored form. Filtered positions and ellipses are not written; the comment and the
    // tags only when not empty.
    nlohmann::ordered_json toJson() const;

    double durationSeconds;  // recorded duration (time of the last sample), s
    CopTestType testType = CopTestType::quietStand;
    std::optional<CopTestConditions> testConditions;
    CopMetricTable metricTable;
    std::optional<std::vector<OffsetOrv>> leftPlatePositionsFiltered;   // mm
    std::optional<std::vector<OffsetOrv>> rightPlatePositionsFiltered;  // mm
    std::optional<CopEllipseParameters> leftPlateEllipseParameters;
    std::optional<CopEllipseParameters> rightPlateEllipseParameters;
};

}  // namespace vg
