#pragma once

namespace vg {

// The steps of a reference-plate calibration, in the order the user goes through them.
enum class ReferencePlateCalibrationPhase {
    selectingPorts,
    opening,
    ready,
    tared,
    capturing,
    captured,
    applying,
    done,
    error,
};

}  // namespace vg
