#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/athlete_metadata.h"
#include "core/ordered_text_map.h"
#include "core/recording.h"

namespace vg {

// The optional named values of a Athlete.
struct AthleteOptions {
    std::optional<AthleteInfo> athleteInfo{};
    std::optional<OrderedTextMap> athleteAttributesExcel{};
};

// An athlete of the info sheet: the cloud record with the workbook's further attributes and
// the athlete's recordings. Equal to any athlete record with the same id and name.
struct Athlete : AthleteMetadata {
    Athlete(std::string id, std::string name, std::optional<std::string> organisationId,
            std::string teamId, AthleteOptions options = {});

    // Further attributes by column title, as read from an info-sheet workbook.
    std::optional<OrderedTextMap> athleteAttributesExcel;
    std::vector<Recording> sessions;

    std::string toString() const;
};

}  // namespace vg
