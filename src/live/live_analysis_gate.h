#pragma once

#include <optional>

namespace vg {

// When a live analysis of a growing recording is due, by sample time: first once the newest
// sample is `firstSeconds` into the recording, then whenever it is `stepSeconds` past the one
// let through last. Sample time, not wall-clock time, so that a recording played faster or
// slower is analysed at the same points.
class LiveAnalysisGate {
  public:
    LiveAnalysisGate(double firstSeconds, double stepSeconds)
        : firstSeconds_(firstSeconds), stepSeconds_(stepSeconds) {}

    // True when an analysis is due with `newest` the newest sample time; it then counts as
    // let through.
    bool pass(double newest) {
        if (newest < firstSeconds_)
            return false;
        if (last_ && newest - *last_ < stepSeconds_)
            return false;
        last_ = newest;
        return true;
    }

    // The sample time let through last; none before the first and after a reset.
    const std::optional<double>& last() const { return last_; }
    void reset() { last_.reset(); }

  private:
    double firstSeconds_;
    double stepSeconds_;
    std::optional<double> last_;
};

}  // namespace vg
