#pragma once

#include "device/ble/simulated_ble_peripheral.h"
#include "synthetic/synthetic_jump.h"

namespace vg {

// What the simulated hub's dual plate feels over a stream: a person who steps on and then
// stands and jumps, round after round, so that a live page fills as with a real athlete. The
// plate is empty for the stream's first moments, as a recording's start (which checks the
// zero) expects. Each round is a synthetic recording with a known truth: quiet standing, a
// countermovement jump, quiet standing; the scene plays it in real time at any sample rate.
class SimulatedJumpScene {
  public:
    static constexpr double bodyMassKg = 78.0;
    // The plate is empty this long, then the person steps on over `stepOnSeconds`.
    static constexpr double emptySeconds = 2.0;
    static constexpr double stepOnSeconds = 0.5;
    static constexpr double roundsStart = emptySeconds + stepOnSeconds;

    SimulatedJumpScene();

    // The forces on plate 1 and plate 2 (N) this long after the stream started.
    SimulatedBlePeripheral::Load loadAt(double seconds) const;

    // One round on its own clock (it starts at 0 and repeats every `roundSeconds`, from
    // `roundsStart` of the stream on), with the truth of its jump.
    const synthetic::SyntheticRecording& round() const { return round_; }
    double roundSeconds() const;

  private:
    synthetic::SyntheticRecording round_;
};

}  // namespace vg
