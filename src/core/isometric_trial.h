#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/device_type.h"
#include "core/isometric_metric_table.h"
#include "core/result_trial.h"
#include "core/shared_enums.h"

namespace vg {

// One trial of an isometric test: its window in the recording and its metrics on channel 1,
// channel 2 (two-channel devices only) and the total of both. `stance` tells which of the
// three tables is the trial's own result (chosenMetrics). Built by the live analysis from
// the analysis map, changed in place by the views, written by toJson.
class IsometricTrial : public ResultTrial {
  public:
    // The version of the stored form that toJson writes.
    static constexpr std::int64_t kProtocolVersion = 3;

    // An empty trial stamped with the current time: plate device, stance DUAL, single-channel
    // tables, no channel 2.
    IsometricTrial();

    // Reads one entry of the analysis map's "trials" list, or the stored form toJson writes.
    // "end_time", "start_time" and "sample_rate" (numbers) and "stance" are required;
    // "comment", "tags", "is_archived", "imported_from_excel_file", "path_to_raw_csv",
    // "migrated_from_protocol_version" and the three tables are read when present. The trial
    // gets a placeholder cloud path ending in the index, since it is not saved yet. Throws
    // TypeError when a required member is missing or any member has the wrong JSON type.
    static IsometricTrial fromJson(Date date, DeviceType deviceType,
                                   const nlohmann::ordered_json& json, std::int64_t trialIndex);

    // The stored form: protocol version 3, the window, the sample rate, the three tables,
    // the raw-CSV path, stance and flags; comment and tags only when not empty.
    nlohmann::ordered_json toJson() const;

    std::int64_t trialIndex = 0;  // position in its analysis, from 0
    std::optional<std::int64_t> migratedFromProtocolVersion;
    double endTime = 0;    // s from the start of the recording
    double startTime = 0;  // s from the start of the recording
    DeviceType deviceType = DeviceType::plate;
    Stance stance = Stance::DUAL;
    IsometricMetricTable cha1Metrics = IsometricMetricTable::empty(Stance::LEFT);
    std::optional<IsometricMetricTable> cha2Metrics;  // absent for one-channel recordings
    IsometricMetricTable totalMetrics = IsometricMetricTable::empty(Stance::DUAL);

    // The table of the trial's own result: the total for DUAL, channel 1 for LEFT, channel 2
    // for RIGHT (channel 1 when there is no channel 2).
    IsometricMetricTable& chosenMetrics();
    const IsometricMetricTable& chosenMetrics() const;

    bool isForceNegative() const { return chosenMetrics().forceIsNegative; }
    // Basic-mode trials carry no time-window metrics.
    bool isBasic() const;
    // Peak force in the display unit; 0 when not measured.
    double peakForce() const;
    // Maximum rate of force development in the display unit, when measured.
    std::optional<double> maxRfd() const;
    // The left side's share of the peak force in percent, and the right side's (100 minus
    // it); absent unless both sides were measured and the share is a finite number.
    std::optional<double> symmetryPercentageLeft() const;
    std::optional<double> symmetryPercentageRight() const;
    // The movement the trial shows, by device: "Abduction"/"Adduction" (groin device, by the
    // sign of the force), "Nordic hamstring", else "Unknown".
    std::string exercise() const;

    // The raw data a view stored after fetching it; otherwise raw data built anew from the
    // filtered force series of the tables, or nullptr when channel 1 or the total has none
    // (or the series do not fit together).
    std::shared_ptr<const RawData> rawData() const override;
    void setRawData(std::shared_ptr<const RawData> rawData) override {
        storedRawData_ = std::move(rawData);
    }

    // Trials are the same when their indexes are equal and, when both carry a cloud path and
    // a non-zero index, their paths are equal, or otherwise their dates are the same instant.
    friend bool operator==(const IsometricTrial& a, const IsometricTrial& b);
    // Consistent with ==: equal trials always share their index, whichever identity decided.
    std::size_t hash() const { return std::hash<std::int64_t>{}(trialIndex); }

  private:
    std::shared_ptr<const RawData> storedRawData_;
};

}  // namespace vg

template <>
struct std::hash<vg::IsometricTrial> {
    std::size_t operator()(const vg::IsometricTrial& trial) const { return trial.hash(); }
};
