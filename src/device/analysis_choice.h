#pragma once

#include <qcoro/qcorotask.h>

#include "core/shared_enums.h"

namespace vg {

// The analysis the user picked, as the device link reads and changes it: the facade keeps it
// compatible with the connected device and the example-recording playback selects the
// recording's own. The choice provider of the live views implements it; the device link never
// sees more of it.
class AnalysisChoice {
  public:
    virtual ~AnalysisChoice() = default;

    virtual AnalysisType pickedAnalysisType() const = 0;
    // Stores the type and notifies, also when it equals the current one; reconfigures a
    // connected plate for centre of pressure and movement by itself, without being waited for.
    virtual void setPickedAnalysisType(AnalysisType type) = 0;
    // Sends a connected plate the 150/120 Hz rate and completes once it has taken it; nothing
    // without a connected plate. A failed send reaches the caller.
    virtual QCoro::Task<> setSampleRateFor120Hz() = 0;
};

}  // namespace vg
