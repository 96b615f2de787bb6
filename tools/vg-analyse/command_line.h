#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>

#include "analysis_kind.h"
#include "core/distance_unit.h"
#include "core/force_unit.h"

namespace vg::analyse {

// What vg-analyse prints on standard output.
enum class Output {
    full,         // the analysis's whole result as JSON, SI units
    metricsOnly,  // its metric tables as JSON, SI units, without sample series
    table,        // one line per metric: name, value and unit in the display units
};

// A parsed command line of vg-analyse.
struct CommandLine {
    bool help = false;
    const AnalysisKind* kind = nullptr;
    double sampleRate = 0;
    std::string input;  // a file, or "-" for standard input
    bool pretty = false;
    Output output = Output::full;
    bool verbose = false;                    // the analyses' debug lines (timings) on stderr
    std::optional<std::string> assetFolder;  // the metric definitions' folder, when given
    // The display units of --table; the application's defaults when the user chose none.
    ForceUnit forceUnit = ForceUnit::kilogram;
    DistanceUnit distanceUnit = DistanceUnit::cm;
    Layout layout = Layout::raw;
    std::map<std::string, std::string> options;  // the analysis's own options
};

// Reads the arguments after the program name. "--name value" and "--name=value" are the same.
// Throws UsageError for an unknown analysis or option, a missing value, rate or input, a
// rate that is not a positive number, an unknown unit, and --table with --metrics-only.
CommandLine parseCommandLine(std::span<const std::string> arguments);

// The help text: usage, the common options and every analysis with its options.
std::string usage();

}  // namespace vg::analyse
