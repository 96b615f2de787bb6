#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/golf/cop_calculator.h"
#include "analysis/golf/sample_index.h"
#include "analysis/golf/swing_metrics_calculator.h"

namespace vg {

// The metrics of one swing by key, in the order the detection adds them.
class SwingMetricValues {
  public:
    using Entry = std::pair<std::string, double>;

    void add(std::string_view key, double value) { entries_.emplace_back(key, value); }
    std::optional<double> find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key).has_value(); }
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};

// The swing times measured from the window's first sample, s.
struct SwingEventTimes {
    double swingStart = 0;
    double backswingPeak = 0;
    double transition = 0;
    double impact = 0;
    double swingEnd = 0;  // the window's last sample
};

// One accepted swing as the detection finds it: its window in the recording, its events in
// the window, its metrics and the window's series.
struct DetectedSwing {
    double startTime = 0;  // time stamp of the swing start on the recording's clock, s
    SwingEventTimes eventTimes;
    golf::SwingWindow window{golf::RecordingIndex(0), golf::RecordingIndex(0)};
    SwingEvents events{golf::WindowIndex(0), golf::WindowIndex(0), golf::WindowIndex(0),
                       golf::WindowIndex(0)};
    bool isRightHanded = true;
    SwingMetricValues metrics;
    std::vector<double> timeData;  // the recording's time stamps, s
    std::vector<double> totalForceData;
    std::vector<double> leftPlateData;
    std::vector<double> rightPlateData;
    std::vector<double> weightDistributionPercent;
    std::vector<double> torqueData;
    std::vector<double> horizontalForceX;
    CopSwingData copData;

    // The swing map: "start_time", the five event times, "start_index", "end_index" (in the
    // recording), "swing_start_index" (in the window), "is_right_handed", "metrics", the window
    // series and "cop_data".
    nlohmann::ordered_json toJson() const;
};

}  // namespace vg
