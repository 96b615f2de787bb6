/*
 * Holds the table of analyses and the lookup of their command-line options. Each table entry ties
 * a name and its help texts to the function that runs it, and that function reads its values
 * through the options it receives. A malformed number surfaces as a usage error.
 */
#include "analysis_kind.h"

#include <cmath>

#include "core/number_format.h"

namespace vg::analyse {

std::optional<std::string> Options::text(const std::string& name) const {
    // A flag is stored with empty text, so it yields an empty string here, while an absent option
    // yields nullopt.
    const auto found = values_.find(name);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

double Options::number(const std::string& name, double fallback) const {
    const std::optional<std::string> value = text(name);
    if (!value)
        return fallback;
    const std::optional<double> parsed = parseDouble(*value);
    // The finite check also turns away an infinity or NaN that parsed as a number.
    if (!parsed || !std::isfinite(*parsed))
        throw UsageError("--" + name + " needs a number, not \"" + *value + "\"");
    return *parsed;
}

const std::vector<AnalysisKind>& analysisKinds() {
    // Built once on first call, so the returned reference stays valid. An empty value text marks a
    // flag, as with no-zero-correction. Defaults quoted here are help text only; number() uses the
    // fallback its caller passes, so the two must be kept in step.
    static const std::vector<AnalysisKind> kinds{
        {"jump",
         "vertical jumps; a list of result maps, one per jump",
         {{"sj-threshold", "PERCENT",
           "dip below body weight (%) above which a jump is a cmj (default 5)"},
          {"no-zero-correction", "", "keep the forces as read during the flight"}},
         analyseJumps},
        {"isometric",
         "isometric pulls; the trials with the metrics of each channel",
         {{"mode", "basic|advanced", "the analysis mode (default advanced)"},
          {"min-force", "N", "force at which a trial starts (default 50)"}},
         analyseIsometric},
        {"pogo",
         "a countermovement jump followed by pogo hops on two plates; the hops with their "
         "metrics",
         {{"body-weight", "N",
           "the athlete's weight (default: the mean of the first second, which must be quiet "
           "standing)"}},
         analysePogoHops},
        {"balance",
         "quiet stance on one or both plates; the balance metrics with the ellipses of the "
         "loaded plates (needs load cells: --layout example)",
         {},
         analyseBalanceTrial},
        {"golf",
         "golf swings with one foot on each plate; one stored swing per swing (with load "
         "cells, also the centre-of-pressure metrics)",
         {},
         analyseGolfSwings},
    };
    return kinds;
}

}  // namespace vg::analyse
