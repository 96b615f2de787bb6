/*
 * Assembles a balance trial from its metric table and optional details and writes its stored JSON.
 * Absent texts and numbers that are not finite are written as null, so their keys are still
 * present.
 */
#include "core/cop_trial.h"

#include <cmath>
#include <utility>

#include "core/date.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

Json textOrNull(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

Json finiteOrNull(double value) {
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

}  // namespace

std::string toString(CopTestType type) {
    switch (type) {
        case CopTestType::quietStand:
            return "CopTestType.quietStand";
    }
    // Reached only by a value outside the enumeration, which gets the same text.
    return "CopTestType.quietStand";
}

// The table and the position lists are taken by value and moved on, so a caller that moves them in
// avoids copying long paths.
CopTrial::CopTrial(Date date, CopMetricTable metricTable, double durationSeconds, double sampleRate,
                   CopTrialDetails details)
    : ResultTrial(date),
      durationSeconds(durationSeconds),
      testConditions(details.testConditions),
      metricTable(std::move(metricTable)),
      leftPlatePositionsFiltered(std::move(details.leftPlatePositionsFiltered)),
      rightPlatePositionsFiltered(std::move(details.rightPlatePositionsFiltered)),
      leftPlateEllipseParameters(details.leftPlateEllipseParameters),
      rightPlateEllipseParameters(details.rightPlateEllipseParameters) {
    // sampleRate belongs to the base class and cannot stand in the initializer list; this-> is
    // needed because the parameter hides it.
    this->sampleRate = sampleRate;
}

Json CopTrial::toJson() const {
    Json json = Json::object();
    json["metric_table"] = metricTable.toJson();
    json["date"] = millisecondsSinceEpoch(date);
    json["path_to_raw_csv"] = textOrNull(pathToRawCsv);
    json["sample_rate"] = finiteOrNull(sampleRate);
    json["device_serial_number"] = deviceSerial;
    json["firmware_version"] = nullptr;
    json["vigrant_version"] = textOrNull(appVersion);
    json["recording_comment"] = textOrNull(recordingComment);
    json["imported_from_excel_file"] = importedFromExcelFile;
    json["is_archived"] = isArchived;
    json["test_conditions"] = testConditions ? testConditions->toJson() : Json(nullptr);
    // Stored as the enumerator's number, so reordering CopTestType would change the meaning of
    // stored trials.
    json["cop_test_type"] = static_cast<int>(testType);
    json["duration_seconds"] = finiteOrNull(durationSeconds);
    // Runs last so that the optional comment and tag members follow the fixed keys.
    writeCommentAndTags(json);
    return json;
}

}  // namespace vg
