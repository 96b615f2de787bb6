#pragma once

#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "analysis/signal/data_frame.h"

namespace vg {

// Landing metrics of a jump: the peak landing force, the time to it and the rates of force
// development over the first 20, 40, 60 and 80 ms after landing, per plate on two plates.
class LandingMetricsProcessor {
  public:
    // Writes the landing entries of the samples at or after `landingTime` into `metrics`; the
    // relative force and the average rates only with a body weight. With no sample after the
    // landing it writes a warning to the debug log and nothing else.
    static void process(std::optional<double> bodyWeight, const DataFrame& frame,
                        nlohmann::ordered_json& metrics, int plateCount, double landingTime);

    // Writes `key` = (F − startForce) / (t − landingTime) at the landing-frame sample closest
    // to landingTime + window (the earliest of equally close ones), unless that is the first
    // sample or lies less than 10 ms after the landing; then it writes nothing.
    static void calculateTimeWindowedRfd(nlohmann::ordered_json& metrics, const std::string& key,
                                         const DataFrame& landingFrame, double startForce,
                                         double landingTime, double window);

    // The same on one plate's forces (one per landing-frame row), returned instead of written.
    static std::optional<double> calculateTimeWindowedRfdBilateral(
        std::span<const double> plateColumn, const DataFrame& landingFrame, double startForce,
        double landingTime, double window);
};

}  // namespace vg
