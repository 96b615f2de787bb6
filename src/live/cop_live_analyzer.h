#pragma once

#include <functional>
#include <optional>

#include "core/cop_metric_table.h"

namespace vg {

class AnalysisChoice;
class ForceDataContainer;

// The live metrics of a running balance test: the whole recording so far analysed once 2.5 s
// of samples are in, then again each time at least another second of sample time has passed.
class CopLiveAnalyzer {
  public:
    static constexpr double minimumDataSeconds = 2.5;
    static constexpr double analysisIntervalSeconds = 1.0;

    CopLiveAnalyzer(const ForceDataContainer& container, const AnalysisChoice& choice,
                    std::function<void()> notify);

    // Analyses when the test is picked and the gates above pass. A failed analysis is
    // logged and keeps the previous metrics.
    void analyzeIfReady();
    void clearState();

    const std::optional<CopMetricTable>& liveMetrics() const { return liveMetrics_; }
    std::optional<double> lastAnalysisTime() const { return lastAnalysisTime_; }

    // The rate the recording's device was last told to use (never one measured from the
    // data). Throws StateError when there is no logging device or it was sent no rate.
    static double sampleRateOf(const ForceDataContainer& container);

  private:
    bool hasMinAmountOfData() const;
    bool hasEnoughTimePassedSinceLast();
    void performLiveAnalysis();
    double newestSampleTime() const;

    const ForceDataContainer& container_;
    const AnalysisChoice& choice_;
    std::function<void()> notify_;
    std::optional<CopMetricTable> liveMetrics_;
    std::optional<double> lastAnalysisTime_;
};

}  // namespace vg
