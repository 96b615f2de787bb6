/*
 * Assembles one saved measurement and turns it into the JSON body of the cloud save. The
 * constructor takes the descriptive facts, and the analysis pointers stay null until a caller sets
 * them. toJson reads whatever is set at that moment, so edits made through isometricTrials or
 * resultTrials must come before it.
 */
#include "core/recording.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// Keeps the key in the JSON with a null value when the optional is empty, so the set of members
// does not depend on the data.
template <typename T>
Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// The results are serialised at the time of the call, through the shared record, so changes by its
// other holders show up too.
template <typename Results>
Json resultsOrNull(const std::shared_ptr<Results>& results) {
    return results ? results->toJson() : Json(nullptr);
}

}  // namespace

// The strings and options arrive by value and are moved into the members. The paths, the analyses
// and importedFromExcelFile are not parameters and keep their defaults.
Recording::Recording(Date date, std::string athleteId, std::string comment,
                     std::string deviceSerialNumber, DeviceType deviceType, double sampleRate,
                     std::string firmwareVersion, std::string appVersion,
                     OperatingSystemOrvModel operatingSystem,
                     std::optional<std::string> organisationId, std::optional<std::string> teamId,
                     std::optional<std::string> teamName, RecordingOptions options)
    : organisationId(std::move(organisationId)),
      athleteId(std::move(athleteId)),
      comment(std::move(comment)),
      exerciseName(std::move(options.exerciseName)),
      firmwareVersion(std::move(firmwareVersion)),
      appVersion(std::move(appVersion)),
      name(std::move(options.name)),
      operatingSystem(operatingSystem),
      sampleRate(sampleRate),
      date(date),
      teamName(std::move(teamName)),
      teamId(std::move(teamId)),
      channelAmount(options.channelAmount),
      deviceType(deviceType),
      deviceSerialNumber(std::move(deviceSerialNumber)),
      customInfoFieldsExcel(std::move(options.customInfoFieldsExcel)),
      athleteAttributesExcel(std::move(options.athleteAttributesExcel)) {}

// The ordered JSON type keeps insertion order, so the order of these statements is the order of
// the output. The two Excel maps are not part of it.
Json Recording::toJson() const {
    Json json = Json::object();
    json["athlete_id"] = athleteId;
    json["organisation_id"] = orNull(organisationId);
    json["comment"] = comment;
    json["channel_amount"] = orNull(channelAmount);
    json["date"] = millisecondsSinceEpoch(date);
    json["exercise_name"] = orNull(exerciseName);
    json["firmware_version"] = firmwareVersion;
    json["vigrant_version"] = appVersion;
    json["name"] = orNull(name);
    // The vg:: prefix is needed: inside this method a plain toJson would find the member function,
    // not the free one.
    json["operating_system"] = vg::toJson(operatingSystem);
    json["sample_rate"] = sampleRate;
    json["team_name"] = orNull(teamName);
    json["team_id"] = orNull(teamId);
    json["pathToRawCsv"] = orNull(pathToRawCsv);
    json["pathToResultsJson"] = orNull(pathToResultsJson);
    json["jump_analysis"] = resultsOrNull(jumpAnalysis);
    json["pogo_jump_analysis"] = resultsOrNull(pogoJumpAnalysis);
    json["isometric_analysis"] = resultsOrNull(isometricAnalysis);
    json["cop_analysis"] = resultsOrNull(copAnalysis);
    json["golf_analysis"] = resultsOrNull(golfAnalysis);
    json["device_type"] = vg::toJson(deviceType);
    json["device_serial_number"] = deviceSerialNumber;
    json["imported_from_excel_file"] = importedFromExcelFile;
    return json;
}

std::vector<IsometricTrial>& Recording::isometricTrials() {
    if (isometricAnalysis)
        return isometricAnalysis->trials;
    // Cleared on each call, so trials a caller added to the stand-alone list earlier do not come
    // back.
    noTrials_.clear();
    return noTrials_;
}

// The pointers aim into the analyses' own records and own nothing. They hold only while those
// records live and their lists are not resized.
std::vector<ResultTrial*> Recording::resultTrials() {
    std::vector<ResultTrial*> trials;
    if (jumpAnalysis)
        for (const auto& jump : jumpAnalysis->jumps)
            if (jump)
                trials.push_back(jump.get());
    // A pogo series counts as one trial; its hops are not listed singly.
    if (pogoJumpAnalysis)
        trials.push_back(pogoJumpAnalysis.get());
    // Without an isometric analysis this walks the empty list and adds nothing.
    for (IsometricTrial& trial : isometricTrials())
        trials.push_back(&trial);
    if (copAnalysis)
        for (CopTrial& trial : copAnalysis->copTrials)
            trials.push_back(&trial);
    if (golfAnalysis)
        for (GolfSwingResult& swing : golfAnalysis->swings)
            trials.push_back(&swing);
    return trials;
}

}  // namespace vg
