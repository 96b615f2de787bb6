#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/vertical_jump/jump_analyser.h"
#include "analysis/vertical_jump/jump_frames.h"
#include "support/keys.h"
#include "synthetic/synthetic_jump.h"

// Running the whole jump analysis on synthetic recordings.
namespace vg::test {

// The result maps of a recording analysed as the live worker does: frame, parameters, run.
inline std::vector<nlohmann::ordered_json> analyse(
    const synthetic::SyntheticRecording& r,
    const std::optional<JumpTypeOverrides>& overrides = std::nullopt) {
    JumpAnalyser analyser;
    analyser.loadData(frameOf(r));
    analyser.setParameters(true, r.sampleRate, 5);
    analyser.runAnalysis(overrides);
    return analyser.takeResults();
}

// Velocity at `to` of a body of weight `weight` at rest at `from`, by the impulse–momentum
// theorem on the recording's forces: trapezoids of the net force at the sample step.
inline double integratedVelocity(const synthetic::SyntheticRecording& r, double weight, double from,
                                 double to) {
    const double dt = 1 / r.sampleRate;
    double impulse = 0;
    for (std::size_t i = rowAt(r, from) + 1; i <= rowAt(r, to); ++i)
        impulse += ((r.total[i - 1] - weight) + (r.total[i] - weight)) / 2 * dt;
    return impulse / (weight / synthetic::kGravity);
}

}  // namespace vg::test
