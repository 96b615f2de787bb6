// vg-analyse --analysis pogo: the two plates through the pogo analysis, with the athlete's
// body weight given or taken from the quiet standing at the start.
#include <cmath>
#include <iostream>
#include <numeric>
#include <span>
#include <stdexcept>
#include <string>

#include "analysis/pogo/pogo_jump_analyser.h"
#include "analysis/vertical_jump/quiet_standing.h"
#include "analysis_kind.h"
#include "core/number_format.h"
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
                                 formatFixed(mean, 1) + " N, variance " + formatFixed(variance, 1) +
                                 " N²); give the body weight with --body-weight <N>");
    }
    return mean;
}

}  // namespace

nlohmann::ordered_json analysePogoHops(const AnalysisInput& input) {
    const Recording recording = readRecording(input);
    double bodyWeight = 0;
    if (input.options.text("body-weight")) {
        bodyWeight = input.options.number("body-weight", 0);
        if (bodyWeight <= 0)
            throw UsageError("--body-weight needs a positive number of newtons");
    } else {
        bodyWeight = bodyWeightOfFirstSecond(recording.forces, input.sampleRate);
        std::cerr << "vg-analyse: body weight " << formatFixed(bodyWeight, 1)
                  << " N, the mean of the first second (give --body-weight to set it)\n";
    }
    nlohmann::ordered_json result = analysePogoJumps(plateFrame(recording.forces, input.sampleRate),
                                                     bodyWeight, input.sampleRate);
    if (result.contains("error"))
        throw std::runtime_error(result["error"].get<std::string>());
    return result;
}

}  // namespace vg::analyse
