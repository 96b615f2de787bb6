#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/single_jump_result.h"

// Jumps for the graph tests: hand-made ones with chosen event times, and synthetic ones run
// through the jump analysis.
namespace vg::test {

// Loads the shipped English jump definitions (metrics and plot annotations).
void loadJumpDefinitions();

// A jump of the type with the event times given (seconds on the recording's clock, the plot
// starting at `plotStart`), `forces` as its total force on one plate, at 1000 Hz. Metadata
// ("body_mass", "body_weight") go into the annotation map as given.
struct HandMadeJump {
    std::string jumpType = "cmj";
    std::string legStance = "dual_leg";
    double plotStart = 0;
    std::map<std::string, double> events{};
    std::map<std::string, double> metadata{};
    std::map<std::string, double> metrics{};
    std::vector<double> forces{};                 // total force, one plate unless fp2 given
    std::optional<std::vector<double>> plate2{};  // then forces are plate 1
    double sampleRate = 1000;
};
SingleJumpResult handMadeJump(const HandMadeJump& jump);

// Every event of a CMJ at a distinct time, 0.1 s apart from 0.5 s on (plot start 0).
std::map<std::string, double> everyCmjEvent();

// A synthetic recording of one jump of the kind, analysed as the live analysis does, on
// `plates` plates (1 or 2) at 1000 Hz: the first jump result. `jumpType` "cmj", "sj", "dj" or
// "cmrj" (a CMJ whose type is overridden to CMRJ). One plate gives no left/right metrics.
SingleJumpResult analysedJump(const std::string& jumpType, const std::string& legStance = "",
                              int plates = 2);

}  // namespace vg::test
