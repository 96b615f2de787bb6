#pragma once

#include <cstdint>
#include <vector>

#include "results/jump_band_keys.h"
#include "widgets/charts/chart_band.h"

namespace vg {

class CloudModelsLocalizations;
class JumpPlotAnnotations;
class PogoAnalysisResults;
class SingleJumpResult;

// The coloured stretches of the time axis of the jump and pogo graphs, as plain band records
// (no chart involved). Jump times are taken relative to the annotations' plot start, so 0 s
// is the left end of the single-jump graph; an absent or non-finite event time removes the
// bands that need it.
class PlotBandFactory {
  public:
    // The bands of the selected keys for the jump type of the result's annotations
    // (unrecognised types count as CMJ).
    static std::vector<ChartBand> getPlotBandsForCmjSjDj(const SingleJumpResult& result,
                                                         const CloudModelsLocalizations& texts,
                                                         const PhaseKeySet& selectedKeys);
    // Unweighting, landing, braking, propulsive, P1, P2, the RFD windows, flight.
    static std::vector<ChartBand> getCmjPlotBands(const SingleJumpResult& result,
                                                  const CloudModelsLocalizations& texts,
                                                  const PhaseKeySet& selectedKeys);
    // Propulsive, P1, P2, the RFD windows, flight, landing.
    static std::vector<ChartBand> getSjPlotBands(const SingleJumpResult& result,
                                                 const CloudModelsLocalizations& texts,
                                                 const PhaseKeySet& selectedKeys);
    // Braking, propulsive, flight, landing, the RFD windows.
    static std::vector<ChartBand> getDjPlotBands(const SingleJumpResult& result,
                                                 const CloudModelsLocalizations& texts,
                                                 const PhaseKeySet& selectedKeys);
    // The test band (always), flight, and landing (whenever its time is known).
    static std::vector<ChartBand> getCmrjPlotBands(const SingleJumpResult& result,
                                                   const CloudModelsLocalizations& texts,
                                                   const PhaseKeySet& selectedKeys);

    // The RFD windows of the annotations' jump type that are selected, in the order avg,
    // propulsive, braking, decel, eccentric, avg landing, landing 20/40/60/80 ms; a window
    // that ends at or before its start is left out.
    static std::vector<ChartBand> rfdPlotBands(const JumpPlotAnnotations& annotations,
                                               const PhaseKeySet& selectedKeys);
    // P1 and P2 of a CMJ or SJ, each when selected; both need the propulsion start, the
    // propulsive mid time and the takeoff.
    static std::vector<ChartBand> p1p2PlotBands(const JumpPlotAnnotations& annotations,
                                                const PhaseKeySet& selectedKeys);

    // The bands of a pogo graph: none without hops; otherwise the body-weight window when the
    // result carries both its indices, then one band per hop over its ground contact, ending
    // at its takeoff. `sampleOffset` is 0 when the graph shows the analysed (trimmed)
    // stretch, the trim start when it shows the whole recording. Hop takeoffs count from the
    // trim start and are placed at (offset + index) / rate; the body-weight indices are taken
    // as counted from the start of the recording and placed at (index − offset) / rate.
    static std::vector<ChartBand> getPogoJumpPlotBands(const PogoAnalysisResults& results,
                                                       const CloudModelsLocalizations& texts,
                                                       std::int64_t sampleOffset);
};

}  // namespace vg
