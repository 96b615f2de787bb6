#pragma once

#include <vector>

#include "analysis/signal/data_frame.h"
#include "analysis_kind.h"
#include "core/example_recording.h"
#include "core/force_sample.h"
#include "force_columns.h"

namespace vg::analyse {

// A recording as the analyses take it: the two channels' (plates') forces, and the same
// rows as device samples stamped i / rate, the way a recording's samples reach the analyses.
struct Recording {
    ForceColumns forces;
    std::vector<ForceSample> samples;
    bool hasLoadCells = false;  // the samples carry the load cells of their plates
};

// Reads the input's CSV in its layout. The raw-force layout gives samples without load cells.
// The example-recording layout sums each plate's load cells into its channel, and in
// `mode` centreOfPressure takes a four-column file for the load cells of plate 1. Throws
// FormatError for a CSV that does not fit the layout or holds no samples.
Recording readRecording(const AnalysisInput& input,
                        ExampleRecording::Mode mode = ExampleRecording::Mode::plain);

// The plates' forces as the jump and pogo analyses read them: a frame at `sampleRate` with
// plate 2 when there is a second channel.
DataFrame plateFrame(const ForceColumns& forces, double sampleRate);

}  // namespace vg::analyse
