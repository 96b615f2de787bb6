/*
 * Keeps the five swing events as separate Metric members and reaches them by key through
 * eventByKey. Construction fills in the definition texts; fromJson then sets only the raw times on
 * that record, and toJson writes them back under the same keys. Key order and member order are
 * tied together by position.
 */
#include "core/golf_annotations.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/json_fields.h"
#include "core/metric_definitions.h"

namespace vg {

GolfAnnotations::GolfAnnotations(bool isRightHanded, double plotStartTimeInWholeRecording,
                                 double plotLastTimeInWholeRecording)
    : plotStartTimeInWholeRecording(plotStartTimeInWholeRecording),
      plotLastTimeInWholeRecording(plotLastTimeInWholeRecording),
      isRightHanded(isRightHanded) {
    MetricDefinitions::applyMetrics(
        MetricDefinitionKind::golfSwingAnnotations,
        [this](std::string_view key) { return eventByKey(key); },
        "GolfSwingAnnotations.fromJson: ");
}

GolfAnnotations GolfAnnotations::fromJson(bool isRightHanded, const nlohmann::ordered_json& events,
                                          double plotStartTimeInWholeRecording,
                                          double plotLastTimeInWholeRecording) {
    requireObject(events, "golf swing events");
    GolfAnnotations annotations(isRightHanded, plotStartTimeInWholeRecording,
                                plotLastTimeInWholeRecording);
    for (std::string_view key : kGolfSwingEventKeys) {
        const auto it = events.find(key);
        // Null must be let through before the number check, since toJson writes null for an event
        // without a time.
        if (it == events.end() || it->is_null())
            continue;
        if (!it->is_number()) {
            throw TypeError("golf swing events: \"" + std::string(key) +
                            "\" must be a number, not " + std::string(jsonTypeName(*it)));
        }
        // Needs no null check, as the key comes from the same array that eventByKey searches.
        annotations.eventByKey(key)->rawValue = it->get<double>();
    }
    return annotations;
}

nlohmann::ordered_json GolfAnnotations::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (std::string_view key : kGolfSwingEventKeys) {
        const Metric* event = eventByKey(key);
        json[std::string(key)] =
            event->rawValue ? nlohmann::ordered_json(*event->rawValue) : nullptr;
    }
    return json;
}

Metric* GolfAnnotations::eventByKey(std::string_view key) {
    // The const overload does the search; its const can be dropped here because this object is
    // reached through a non-const call.
    return const_cast<Metric*>(std::as_const(*this).eventByKey(key));
}

const Metric* GolfAnnotations::eventByKey(std::string_view key) const {
    // Must list the members in the order of kGolfSwingEventKeys: "transition_time" is found at
    // position 2 and so returns &transitionTime.
    const std::array<const Metric*, 5> events{&swingStartTime, &backswingPeakTime, &transitionTime,
                                              &impactTime, &swingEndTime};
    const auto it = std::ranges::find(kGolfSwingEventKeys, key);
    if (it == kGolfSwingEventKeys.end())
        return nullptr;
    return events[static_cast<std::size_t>(it - kGolfSwingEventKeys.begin())];
}

}  // namespace vg
