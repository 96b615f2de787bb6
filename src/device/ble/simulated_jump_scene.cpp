#include "device/ble/simulated_jump_scene.h"

#include <cmath>

namespace vg {
namespace {

// The round's own grid; every corner of its curve lies on it, so reading between its samples
// in a straight line gives the curve itself at the stream's sample times.
constexpr double kRoundRate = 1000.0;

}  // namespace

SimulatedJumpScene::SimulatedJumpScene()
    : round_(synthetic::RecordingBuilder(bodyMassKg, kRoundRate)
                 .stand(4.0)
                 .jump(synthetic::JumpShape{})
                 .stand(3.0)
                 .build()) {}

double SimulatedJumpScene::roundSeconds() const {
    return static_cast<double>(round_.size()) / round_.sampleRate;
}

SimulatedBlePeripheral::Load SimulatedJumpScene::loadAt(double seconds) const {
    if (round_.size() == 0 || seconds < emptySeconds)
        return {};
    if (seconds < roundsStart) {
        const double share = (seconds - emptySeconds) / stepOnSeconds;
        return {share * round_.fp1.front(), share * round_.fp2.front()};
    }
    const double position = std::fmod(seconds - roundsStart, roundSeconds()) * round_.sampleRate;
    const auto below = static_cast<std::size_t>(std::floor(position)) % round_.size();
    const std::size_t above = (below + 1) % round_.size();
    const double fraction = position - std::floor(position);
    const auto between = [fraction](double a, double b) { return a + (b - a) * fraction; };
    return {between(round_.fp1[below], round_.fp1[above]),
            between(round_.fp2[below], round_.fp2[above])};
}

}  // namespace vg
