#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/cop_trial.h"
#include "core/date.h"

namespace vg {

// The balance part of a saved recording: its trials with the recording's identifiers. A
// plain record, filled by the saving views; written only.
struct CopAnalysisResults {
    std::vector<CopTrial> copTrials;
    Date date;
    std::string organisationId;
    std::string athleteFirebaseId;
    std::string athleteName;
    std::string recordingFirebaseId;
    std::optional<std::string> pathToRawCsv;
    double sampleRate = 0;  // Hz
    std::optional<std::string> recordingComment;

    // {"cop_trials", "date", "organisation_id", "athlete_firebase_id", "athlete_name",
    //  "recording_firebase_id", "path_to_raw_csv", "sample_rate", "recording_comment"}.
    nlohmann::ordered_json toJson() const;
};

}  // namespace vg
