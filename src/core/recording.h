#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/cop_analysis_results.h"
#include "core/date.h"
#include "core/device_type.h"
#include "core/golf_analysis_results.h"
#include "core/isometric_analysis_results.h"
#include "core/ordered_text_map.h"
#include "core/pogo_analysis_results.h"
#include "core/shared_enums.h"
#include "core/single_jump_result.h"

namespace vg {

// The optional named values of a Recording.
struct RecordingOptions {
    std::optional<std::string> name{};
    std::optional<std::string> exerciseName{};
    std::optional<std::int64_t> channelAmount{};
    std::optional<OrderedTextMap> customInfoFieldsExcel{};
    std::optional<OrderedTextMap> athleteAttributesExcel{};
};

// One measurement as it is saved: the athlete, organisation, device and application facts and
// the results of its analysis. Made by a saving tab at the moment of saving, given one result
// record (shared with the provider that produced it), written with toJson and dropped.
class Recording {
  public:
    Recording(Date date, std::string athleteId, std::string comment, std::string deviceSerialNumber,
              DeviceType deviceType, double sampleRate, std::string firmwareVersion,
              std::string appVersion, OperatingSystemOrvModel operatingSystem,
              std::optional<std::string> organisationId, std::optional<std::string> teamId,
              std::optional<std::string> teamName, RecordingOptions options = {});

    std::optional<std::string> organisationId;
    std::string athleteId;
    std::string comment;
    std::optional<std::string> exerciseName;
    std::string firmwareVersion;  // "major.minor.patch"
    std::string appVersion;
    std::optional<std::string> name;
    std::optional<std::string> pathToRawCsv;       // never filled here; written as null
    std::optional<std::string> pathToResultsJson;  // never filled here; written as null
    OperatingSystemOrvModel operatingSystem;
    double sampleRate;
    Date date;
    std::optional<std::string> teamName;
    std::optional<std::string> teamId;
    std::optional<std::int64_t> channelAmount;
    DeviceType deviceType;
    std::string deviceSerialNumber;
    std::optional<OrderedTextMap> customInfoFieldsExcel;
    std::optional<OrderedTextMap> athleteAttributesExcel;
    bool importedFromExcelFile = false;

    std::shared_ptr<JumpAnalysisResults> jumpAnalysis;
    std::shared_ptr<PogoAnalysisResults> pogoJumpAnalysis;
    std::shared_ptr<IsometricAnalysisResults> isometricAnalysis;
    std::shared_ptr<CopAnalysisResults> copAnalysis;
    std::shared_ptr<GolfAnalysisResults> golfAnalysis;

    // The body of the cloud save: all 23 members in their fixed order, absent values as null.
    nlohmann::ordered_json toJson() const;

    // The isometric results' own trial list, or a fresh empty list whose changes are lost.
    std::vector<IsometricTrial>& isometricTrials();

    // Every trial the recording carries, of whichever result it holds, in the order of its
    // JSON form; edits made through them are saved with the recording.
    std::vector<ResultTrial*> resultTrials();

  private:
    std::vector<IsometricTrial> noTrials_;
};

}  // namespace vg
