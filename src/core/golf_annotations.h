#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/metric.h"

namespace vg {

// The five swing events, in the order they happen.
inline constexpr std::array<std::string_view, 5> kGolfSwingEventKeys{
    "swing_start_time", "backswing_peak_time", "transition_time", "impact_time", "swing_end_time",
};

// The events of one golf swing with the swing window's place in the recording and the
// golfer's handedness. Each event is a Metric whose raw value is the event time in seconds
// from the window's first sample (the time axis of the swing's raw data, which starts at 0),
// absent when the event was not found. Names and explanations are copied from the golf
// annotation definitions loaded when the record is built; without them the event metrics
// keep empty keys. May be built on any thread: it copies one snapshot of the definitions.
class GolfAnnotations {
  public:
    GolfAnnotations(bool isRightHanded, double plotStartTimeInWholeRecording,
                    double plotLastTimeInWholeRecording);

    // A new record whose event times come from `events` ("swing_start_time", …): a number is
    // the time, a missing or null member leaves the event without a time. Throws TypeError
    // when `events` is not an object or an event is present but not a number.
    static GolfAnnotations fromJson(bool isRightHanded, const nlohmann::ordered_json& events,
                                    double plotStartTimeInWholeRecording,
                                    double plotLastTimeInWholeRecording);

    // The five event keys, each the event's time unrounded or null.
    nlohmann::ordered_json toJson() const;

    // The event metric of one of the five event keys, or nullptr.
    Metric* eventByKey(std::string_view key);
    const Metric* eventByKey(std::string_view key) const;

    double plotStartTimeInWholeRecording;  // s on the recording's axis, window's first sample
    double plotLastTimeInWholeRecording;   // s on the recording's axis, window's last sample
    bool isRightHanded;
    Metric swingStartTime{""};
    Metric backswingPeakTime{""};
    Metric transitionTime{""};
    Metric impactTime{""};
    Metric swingEndTime{""};
};

}  // namespace vg
