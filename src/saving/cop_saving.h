#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cop_analysis_results.h"
#include "core/cop_test_conditions.h"

namespace vg {

class CopTrial;
class Recording;
struct SavingServices;

// The conditions the settings column holds now, which a balance trial is saved with; none
// without the conditions manager.
std::optional<CopTestConditions> copConditionsOf(const SavingServices& services);

// The balance part of a recording being saved. The finished trial takes the conditions it is
// saved under and, from the cloud tab, the chosen tags (both stay in the provider's trial);
// a copy of it goes into results that carry the recording's identifiers.
std::shared_ptr<CopAnalysisResults> copResultsForSaving(
    const Recording& recording, CopTrial& trial, std::optional<CopTestConditions> conditions,
    std::optional<std::vector<std::string>> tags);

}  // namespace vg
