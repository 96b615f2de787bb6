// vg-analyse --analysis pogo: the two plates through the pogo analysis, with the athlete's
// body weight given or taken from the quiet standing at the start.
#include <cmath>
#include <numeric>
#include <span>
#include <stdexcept>
#include <string>

#include "analysis/pogo/pogo_jump_analyser.h"
#include "analysis/vertical_jump/quiet_standing.h"
#include "analysis_kind.h"
#include "core/number_format.h"
#include "core/pogo_analysis_results.h"
#include "metric_lines.h"
#include "recording.h"

namespace vg::analyse {

namespace {

// The quiet standing before the countermovement jump, as the jump analysis counts it: a
// force variance of at most 50 N². Below 100 N nobody stands on the plates.
constexpr double kQuietVariance = 50;
constexpr double kLeastBodyWeight = 100;

// The mean total force of the first second, which must be quiet standing.
double bodyWeightOfFirstSecond(const ForceColumns& forces, double sampleRate) {
    const auto count = static_cast<std::size_t>(std::llround(sampleRate));
    if (count == 0 || forces.channel1.size() < count) {
        throw std::runtime_error(
            "The recording is shorter than the second of standing that gives the body weight; "
            "give it with --body-weight <N>");
    }
    std::vector<double> total(forces.channel1.begin(), forces.channel1.begin() + count);
    if (forces.channel2) {
        for (std::size_t i = 0; i < count; ++i)
            total[i] += (*forces.channel2)[i];
    }
    const double mean =
        std::accumulate(total.begin(), total.end(), 0.0) / static_cast<double>(count);
    const double variance = calculateVariance(total);
    if (!(variance <= kQuietVariance) || !(mean >= kLeastBodyWeight)) {
        throw std::runtime_error("The first second is not quiet standing (mean " +
                                 formatForDisplay(mean, 1) + " N, variance " +
                                 formatForDisplay(variance, 1) +
                                 " N²); give the body weight with --body-weight <N>");
    }
    return mean;
}

// The hops' tables and their averages as the results views show them.
std::vector<TableSection> tablesOf(const PogoAnalysisResults& record) {
    std::vector<TableSection> tables;
    if (record.avgMetrics) {
        tables.push_back(tableSection("Averages over the best " + std::to_string(record.avgCount) +
                                          " of " + std::to_string(record.jumps.size()) + " hops",
                                      *record.avgMetrics));
    }
    for (const PogoSingleJumpResult& hop : record.jumps) {
        const bool excluded = record.excludedJumpIndices.contains(hop.numberInSequence);
        tables.push_back(tableSection("Hop " + std::to_string(hop.numberInSequence) +
                                          (excluded ? " (left out of the averages)" : ""),
                                      hop.metricTable));
    }
    return tables;
}

}  // namespace

AnalysisOutput analysePogoHops(const AnalysisInput& input) {
    const Recording recording = readRecording(input);
    double bodyWeight = 0;
    if (input.options.text("body-weight")) {
        bodyWeight = input.options.number("body-weight", 0);
        if (bodyWeight <= 0)
            throw UsageError("--body-weight needs a positive number of newtons");
    } else {
        bodyWeight = bodyWeightOfFirstSecond(recording.forces, input.sampleRate);
    }
    AnalysisOutput output;
    if (!input.options.text("body-weight")) {
        output.notes.push_back("body weight " + formatFixed(bodyWeight, 1) +
                               " N, the mean of the first second (give --body-weight to set it)");
    }
    output.result = analysePogoJumps(plateFrame(recording.forces, input.sampleRate), bodyWeight,
                                     input.sampleRate);
    if (output.result.contains("error"))
        throw std::runtime_error(output.result["error"].get<std::string>());
    // The record the application keeps: the hops' tables, and the averages over the best hops.
    const PogoAnalysisResults record = PogoAnalysisResults::fromAlgorithmJson(
        output.result, !recording.forces.channel2.has_value(), input.sampleRate);
    output.tables = tablesOf(record);
    output.metricsOnly = output.result;
    output.metricsOnly.erase("trimmed_raw_data");
    if (record.avgMetrics)
        output.metricsOnly["averages"] = record.avgMetrics->toJson();
    return output;
}

}  // namespace vg::analyse
