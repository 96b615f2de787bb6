#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// The analyses that vg-analyse runs. Each kind is one function from the recording to the
// JSON it prints, with the options it takes; adding an analysis is one function and one
// entry of analysisKinds().
namespace vg::analyse {

// The options of one analysis as given on the command line: flags map to an empty text.
class Options {
  public:
    explicit Options(std::map<std::string, std::string> values) : values_(std::move(values)) {}

    bool flag(const std::string& name) const { return values_.contains(name); }
    std::optional<std::string> text(const std::string& name) const;
    // The option's value as a number; `fallback` when it is not given. Throws UsageError
    // when the value is not a finite number.
    double number(const std::string& name, double fallback) const;

  private:
    std::map<std::string, std::string> values_;
};

// How the CSV lays out its forces: the raw-force CSV a finished recording is stored as (one
// or two channels; a file with more columns is refused), or the layout of the example recordings
// (an optional time column, then up to eight force columns: two channels, or the four load cells of
// each plate).
enum class Layout { raw, example };

// What an analysis receives.
struct AnalysisInput {
    std::string_view csv;  // the bytes of the CSV, held by the caller
    double sampleRate = 0;
    Options options;
    Layout layout = Layout::raw;
    // Whether the whole result is printed: only then does an analysis need the sample series
    // of its graphs.
    bool withSeries = true;
    // Whether the metric tables are printed (--table): only then are they built.
    bool withTables = true;
};

// One line of a metric table as --table prints it: the metric's name, and its value and unit
// in the display units.
struct TableLine {
    std::string name;
    std::string value;
    std::string unit;
};

// One table of a result (a jump, a trial, a hop, …) under a title.
struct TableSection {
    std::string title;
    std::vector<TableLine> lines;
};

// What an analysis gives: its whole result as the analysis writes it (SI units, with the sample
// series the graphs draw), the metric tables alone (--metrics-only), the metric tables as the
// results views show them (--table), and notes for standard error (why a jump was left out).
struct AnalysisOutput {
    nlohmann::ordered_json result;
    nlohmann::ordered_json metricsOnly;
    std::vector<TableSection> tables;
    std::vector<std::string> notes;
};

struct OptionDefinition {
    std::string_view name;   // without the leading "--"
    std::string_view value;  // how the value is shown in the help ("N"), empty for a flag
    std::string_view help;
};

struct AnalysisKind {
    std::string_view name;
    std::string_view summary;
    std::vector<OptionDefinition> options;
    AnalysisOutput (*run)(const AnalysisInput& input);
};

// A command line that cannot be run: wrong or missing options. Exit status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Every analysis the tool offers, by name.
const std::vector<AnalysisKind>& analysisKinds();

// The analyses, one per kind (each in a file of its own). Their metric tables take the loaded
// metric definitions and the display units of Metric (see definitions.h).
AnalysisOutput analyseJumps(const AnalysisInput& input);
AnalysisOutput analyseIsometric(const AnalysisInput& input);
AnalysisOutput analysePogoHops(const AnalysisInput& input);
AnalysisOutput analyseBalanceTrial(const AnalysisInput& input);
AnalysisOutput analyseGolfSwings(const AnalysisInput& input);

}  // namespace vg::analyse
