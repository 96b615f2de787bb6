#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/metric.h"
#include "core/metric_definition_set.h"
#include "core/plot_annotation.h"
#include "core/shared_enums.h"

namespace vg {

// What the force–time plot of one jump needs besides the force series: body mass and weight,
// thresholds, countermovement depth, jump type and leg stance, and the times of 27 events
// (kJumpPlotAnnotationKeys). Event times are held in seconds on the recording's clock; the
// relative getters give them on the plot's axis, which starts at plotStartTime.
//
// Names, explanations, groups, units and decimals are copies of the jump plot annotation
// definitions loaded when the record is built; a later language change leaves it unchanged.
class JumpPlotAnnotations {
  public:
    JumpPlotAnnotations(double plotStartTime, double plotEndTime);

    // The definitions' reader, run by the definition loader with the merged document.
    static void initializeFromJson(const nlohmann::ordered_json& document);

    // Reads an annotation map ("plot_annotations" of a result). Null counts as absent. The
    // jump type may be any JSON value and is held as text in capitals; "takeof_time" is read
    // when "takeoff_time" is absent. Throws TypeError when a metadata or event key holds
    // anything but a number, "leg_stance" anything but a string, or
    // "jump_type_was_overridden" anything but a boolean.
    static JumpPlotAnnotations fromJson(const nlohmann::ordered_json& map, double plotStartTime,
                                        double plotEndTime);

    // The stored form: finite metadata values rounded to decimals + 2 places (2 to 6), finite
    // event times to the millisecond, then "jump_type_was_overridden", and "jump_type" and
    // "leg_stance" when present.
    nlohmann::ordered_json toJson() const;

    // cmj when the text is absent or unrecognised.
    JumpType jumpType() const;
    // DUAL when the text is absent or unrecognised.
    Stance legStance() const;
    // The stance picker passes "dual_leg", "left_leg" or "right_leg".
    void setStanceValueString(std::string text) { legStanceMetric.valueString = std::move(text); }

    // Event times relative to plotStartTime; absent when the event time is absent or not
    // finite.
    std::optional<double> relativeTime(std::string_view eventKey) const;
    std::optional<double> jumpStartTime() const { return relativeTime("jump_start_time"); }
    std::optional<double> takeoffTime() const { return relativeTime("takeoff_time"); }
    std::optional<double> unweightEndTime() const { return relativeTime("unweight_end_time"); }
    std::optional<double> minUnweightForceTime() const {
        return relativeTime("min_unweight_force_time");
    }
    std::optional<double> eccentricPeakVelocityTime() const {
        return relativeTime("eccentric_peak_velocity_time");
    }
    std::optional<double> propulsiveMidTime() const { return relativeTime("propulsive_mid_time"); }
    // cmj: the braking end; sj and dj: the jump threshold; cmrj: none. A CMJ never falls back
    // to the threshold time.
    std::optional<double> propulsionPhaseStartTime() const;

    // Absolute event times (seconds on the recording's clock).
    void setUnweightEndTime(std::optional<double> time);
    void setBrakingEndTime(std::optional<double> time);

    // The event annotation of `key`, or nullptr for a key that is not an event.
    PlotAnnotation* annotation(std::string_view key);
    const PlotAnnotation* annotation(std::string_view key) const;

    // The 27 event annotations in event order.
    std::vector<const PlotAnnotation*> allAnnotations() const;
    // The events the plot draws as markers: with a finite time and not redundant with the
    // phase bands, in event order.
    std::vector<const PlotAnnotation*> availableAnnotations() const;
    // The seven metadata metrics, body mass first.
    std::vector<const Metric*> metadataMetrics() const;

    double plotStartTime;
    double plotEndTime;

    // Metadata metrics; the value is rawValue.
    Metric bodyMass{"body_mass"};
    Metric bodyWeight{"body_weight"};
    Metric bodyWeightSd{"body_weight_sd"};
    Metric flightThreshold{"flight_threshold"};
    Metric initiationThreshold{"initiation_threshold"};
    Metric countermovementDepthPercent{"countermovement_depth_percent"};
    Metric sjThresholdUsed{"sj_threshold_used"};

    // The user replaced the detected jump type of this jump.
    bool jumpTypeWasOverridden = false;

    Metric legStanceMetric{"leg_stance"};  // valueString: "dual_leg", "left_leg", …
    Metric jumpTypeMetric{"jump_type"};    // valueString: "CMJ", "SJ", … after reading

  private:
    void applyJsonData();
    Metric* metricField(std::string_view key);
    std::vector<Metric*> metadataFields();

    std::array<PlotAnnotation, kJumpPlotAnnotationKeys.size()> events_;
};

}  // namespace vg
