/*
 * Builds the metric table first, because its stance decides which plates get an ellipse. The
 * ellipses then come from a second extraction of the same samples, this time low-pass filtered,
 * while the table works on the unfiltered positions. An ArgumentError from either step ends up as
 * an error object.
 */
#include "analysis/balance/balance_analysis.h"

#include <optional>
#include <vector>

#include "analysis/balance/cop_analyser.h"
#include "analysis/balance/cop_ellipse_calculator.h"
#include "analysis/balance/cop_filter.h"
#include "core/errors.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

Json ellipseOf(const std::vector<OffsetOrv>& positions, double sampleRate) {
    const auto ellipse = CopEllipseCalculator::calculateEllipseParameters(
        CopFilter::filterTimeSeries(positions, sampleRate));
    return ellipse ? ellipse->toJson() : Json(nullptr);
}

}  // namespace

Json analyseBalance(std::span<const ForceSample> samples, double sampleRate) {
    try {
        const CopMetricTable table = CopAnalyser::analyzeCopData(samples, sampleRate);
        // DUAL passes both tests, so only a one-legged stance turns one ellipse into null.
        const bool left = table.stance() != Stance::RIGHT;
        const bool right = table.stance() != Stance::LEFT;
        Json result = Json::object();
        result["metric_table"] = table.toJson();
        result["left_plate_ellipse"] =
            left ? ellipseOf(CopAnalyser::extractLeftPlateCOP(samples), sampleRate) : Json(nullptr);
        result["right_plate_ellipse"] =
            right ? ellipseOf(CopAnalyser::extractRightPlateCOP(samples), sampleRate)
                  : Json(nullptr);
        return result;
    } catch (const ArgumentError& error) {
        // A throw while an ellipse is being computed also drops the metric table already placed in
        // the result.
        return {{"error", error.what()}};
    }
}

}  // namespace vg
