#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/device_type.h"
#include "core/shared_enums.h"

namespace vg {

// The isometric analysis settings of one device kind, kept by the user settings per device
// kind. Immutable in use: changes make new records with copyWith.
struct IsometricAnalysisSettings {
    DeviceType deviceType = DeviceType::notOurDevice;
    IsometricMode isometricMode = IsometricMode::basic;
    // Percent of body weight above body weight at which a trial starts (plates with findBw):
    // the threshold is body weight × (1 + value / 100).
    double isometricPercentageThreshold = 5;
    double minFrcThres = 50;  // N at which a trial starts otherwise
    double minTrialTime = 300;
    double peakHysteresisThres = 0.3;
    double centMovAvgWindowTime = 100;
    bool findBw = false;  // find the body weight before the trials

    // The fields copyWith may replace; absent members keep the current value.
    struct Changes {
        std::optional<DeviceType> deviceType{};
        std::optional<IsometricMode> isometricMode{};
        std::optional<double> minFrcThres{};
        std::optional<double> bwPercentageThreshold{};  // replaces isometricPercentageThreshold
        std::optional<bool> findBw{};
    };

    // The defaults of the device kind.
    static IsometricAnalysisSettings forDevice(DeviceType type);
    IsometricAnalysisSettings copyWith(const Changes& changes) const;

    // {"deviceType", "isometricMode", "minFrcThres", "minTrialTime", "peakHysteresisThres",
    //  "centMovAvgWindowTime", "isometricPercentageThreshold", "findBw"} in this order.
    nlohmann::ordered_json toJson() const;
    // Reads the stored form and older settings ("bwPercentageThreshold" wins over
    // "isometricPercentageThreshold"). Throws TypeError when one of the four required numbers
    // is missing or a member has the wrong JSON type; an unknown mode name reads as basic.
    static IsometricAnalysisSettings fromJson(const nlohmann::ordered_json& json);

    friend bool operator==(const IsometricAnalysisSettings&,
                           const IsometricAnalysisSettings&) = default;
};

// How many pogo jumps the averages are taken over.
struct PogoAnalysisSettings {
    std::int64_t avgCount = 5;

    static PogoAnalysisSettings defaults() { return {}; }
    nlohmann::ordered_json toJson() const;  // {"avgCount": integer}
    // "avgCount", 5 when missing or null. Throws TypeError when it is not an integer.
    static PogoAnalysisSettings fromJson(const nlohmann::ordered_json& json);

    friend bool operator==(const PogoAnalysisSettings&, const PogoAnalysisSettings&) = default;
};

}  // namespace vg
