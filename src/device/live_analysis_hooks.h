#pragma once

#include <optional>

#include "core/cop_trial.h"

namespace vg {

// What the device link hands to the live analyses around a recording: the bodyweights the
// isometric and pogo analyses work with, and the centre-of-pressure test's duration, active
// plates and finished trial. The live-analysis providers implement it; the device link knows
// nothing else of them.
class LiveAnalysisHooks {
  public:
    virtual ~LiveAnalysisHooks() = default;

    // The bodyweight of the live isometric analysis in newtons; none clears it.
    virtual void setIsometricBodyweightN(std::optional<double> newtons) = 0;
    // The bodyweight of the live pogo analysis in newtons; none clears it.
    virtual void setPogoBodyweightN(std::optional<double> newtons) = 0;

    // The centre-of-pressure test's length in whole seconds.
    virtual int copTestDurationSeconds() const = 0;
    // Drops the finished centre-of-pressure trial and marks both plates active.
    virtual void clearCopTrialData() = 0;
    // The plates the centre-of-pressure test uses.
    virtual void setCopActivePlates(bool leftActive, bool rightActive) = 0;
    // The finished centre-of-pressure trial.
    virtual void setCopTrial(CopTrial trial) = 0;
};

}  // namespace vg
