#pragma once

#include <nlohmann/json.hpp>
#include <span>

#include "core/force_sample.h"

namespace vg {

// The whole balance analysis of one recording in one call, as the end of a recording runs
// it: the metric table from the samples, and for each plate that takes part the ellipse of
// its low-pass-filtered path. Returns {"metric_table": the table's stored form with
// "leg_stance", "left_plate_ellipse" and "right_plate_ellipse": the ellipse parameters or
// null (a plate that is not active, or fewer than 3 positions)}; or {"error": text} when the
// recording cannot be analysed (too short, no plate loaded, a sample rate at which the path
// filter has no 13 Hz low-pass).
nlohmann::ordered_json analyseBalance(std::span<const ForceSample> samples, double sampleRate);

}  // namespace vg
