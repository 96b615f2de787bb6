#pragma once

#include <map>
#include <span>
#include <string>

#include "analysis_kind.h"

namespace vg::analyse {

// A parsed command line of vg-analyse.
struct CommandLine {
    bool help = false;
    const AnalysisKind* kind = nullptr;
    double sampleRate = 0;
    std::string input;  // a file, or "-" for standard input
    bool pretty = false;
    Layout layout = Layout::raw;
    std::map<std::string, std::string> options;  // the analysis's own options
};

// Reads the arguments after the program name. "--name value" and "--name=value" are the same.
// Throws UsageError for an unknown analysis or option, a missing value, rate or input, and a
// rate that is not a positive number.
CommandLine parseCommandLine(std::span<const std::string> arguments);

// The help text: usage, the common options and every analysis with its options.
std::string usage();

}  // namespace vg::analyse
