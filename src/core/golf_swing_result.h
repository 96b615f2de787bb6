#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/golf_annotations.h"
#include "core/golf_metric_table.h"
#include "core/raw_data.h"
#include "core/result_trial.h"

namespace vg {

// A series with one entry per window sample that may lack a value (a centre-of-pressure
// coordinate of a sample without load-cell values).
using GolfOptionalSeries = std::vector<std::optional<double>>;

// The derived per-sample series of one swing, one entry per sample of the swing window.
struct GolfSwingSeries {
    std::vector<double> weightDistributionPercent;    // plate 2's (right) share of the load, %
    std::optional<std::vector<double>> torqueData{};  // N·m
    std::optional<std::vector<double>> horizontalForceX{};  // N
    std::optional<GolfOptionalSeries> leftCopX{};           // plate 1, mm
    std::optional<GolfOptionalSeries> leftCopY{};
    std::optional<GolfOptionalSeries> rightCopX{};  // plate 2, mm
    std::optional<GolfOptionalSeries> rightCopY{};
};

// One golf swing: its metrics, its events and window, the window's forces (raw data, time
// from 0 s at the window's first sample) and the derived series. Created by the golf
// analysis; afterwards only the archive flag, comment and tags change. Written only: there is
// no reader of the stored form.
class GolfSwingResult : public ResultTrial {
  public:
    // The device serial starts empty and the app version absent; the record's sample rate is
    // the raw data's.
    GolfSwingResult(Date date, GolfMetricTable metricTable, GolfAnnotations plotAnnotations,
                    std::shared_ptr<const RawData> rawData, GolfSwingSeries series);

    // The sample indexes of the window's first and last sample in the whole recording: the
    // annotations' window times × the sample rate, rounded half away from zero.
    std::int64_t plotStartIndexInWholeRecording() const;
    std::int64_t plotLastIndexInWholeRecording() const;

    // The stored form: "metric_table", "plot_annotations", "plot_start_index",
    // "plot_last_index", "date", "path_to_raw_csv", "sample_rate", "is_right_handed",
    // "imported_from_excel_file", "is_archived", then "comment" and "tags" when not empty.
    // The series, the raw data, the device serial and the app version are not written.
    nlohmann::ordered_json toJson() const;

    GolfMetricTable metricTable;
    GolfAnnotations plotAnnotations;
    std::vector<double> weightDistributionPercent;
    std::optional<std::vector<double>> torqueData;
    std::optional<std::vector<double>> horizontalForceX;
    std::optional<GolfOptionalSeries> leftCopX;
    std::optional<GolfOptionalSeries> leftCopY;
    std::optional<GolfOptionalSeries> rightCopX;
    std::optional<GolfOptionalSeries> rightCopY;
};

}  // namespace vg
