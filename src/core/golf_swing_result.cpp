/*
 * Assembles the record of one golf swing and produces its stored form. The constructor moves the
 * metrics, annotations and series into the record and takes the sample rate from the raw data.
 * toJson later multiplies that rate by the annotations' window times, so the stored indexes depend
 * on both being in place.
 */
#include "core/golf_swing_result.h"

#include <cmath>
#include <utility>

namespace vg {
namespace {

// A time on the recording's axis as a sample index, halves away from zero.
std::int64_t sampleIndexAt(double seconds, double sampleRate) {
    return std::llround(seconds * sampleRate);
}

}  // namespace

GolfSwingResult::GolfSwingResult(Date date, GolfMetricTable metricTable,
                                 GolfAnnotations plotAnnotations,
                                 std::shared_ptr<const RawData> rawData, GolfSwingSeries series)
    : ResultTrial(date),
      metricTable(std::move(metricTable)),
      plotAnnotations(std::move(plotAnnotations)),
      weightDistributionPercent(std::move(series.weightDistributionPercent)),
      torqueData(std::move(series.torqueData)),
      horizontalForceX(std::move(series.horizontalForceX)),
      leftCopX(std::move(series.leftCopX)),
      leftCopY(std::move(series.leftCopY)),
      rightCopX(std::move(series.rightCopX)),
      rightCopY(std::move(series.rightCopY)) {
    // The rate is read before the pointer is moved away in the next statement. Without raw data,
    // sampleRate keeps what the base class set.
    if (rawData)
        sampleRate = rawData->sampleRate();
    setRawData(std::move(rawData));
}

std::int64_t GolfSwingResult::plotStartIndexInWholeRecording() const {
    // At 50 samples per second a start time of 0.75 s gives 37.5, which rounds to index 38.
    return sampleIndexAt(plotAnnotations.plotStartTimeInWholeRecording, sampleRate);
}

std::int64_t GolfSwingResult::plotLastIndexInWholeRecording() const {
    return sampleIndexAt(plotAnnotations.plotLastTimeInWholeRecording, sampleRate);
}

nlohmann::ordered_json GolfSwingResult::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["metric_table"] = metricTable.toJsonForFirebase();
    json["plot_annotations"] = plotAnnotations.toJson();
    json["plot_start_index"] = plotStartIndexInWholeRecording();
    json["plot_last_index"] = plotLastIndexInWholeRecording();
    json["date"] = millisecondsSinceEpoch(date);
    // An absent path is written as null, so the key is present either way.
    json["path_to_raw_csv"] = pathToRawCsv ? nlohmann::ordered_json(*pathToRawCsv) : nullptr;
    json["sample_rate"] = sampleRate;
    json["is_right_handed"] = plotAnnotations.isRightHanded;
    json["imported_from_excel_file"] = importedFromExcelFile;
    json["is_archived"] = isArchived;
    writeCommentAndTags(json);
    return json;
}

}  // namespace vg
