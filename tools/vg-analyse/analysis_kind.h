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
// or two channels), or the layout of the example recordings (an optional time column, then up
// to eight force columns: two channels, or the four load cells of each plate).
enum class Layout { raw, example };

// What an analysis receives.
struct AnalysisInput {
    std::string csv;  // the bytes of the CSV
    double sampleRate = 0;
    Options options;
    Layout layout = Layout::raw;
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
    nlohmann::ordered_json (*run)(const AnalysisInput& input);
};

// A command line that cannot be run: wrong or missing options. Exit status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Every analysis the tool offers, by name.
const std::vector<AnalysisKind>& analysisKinds();

// The analyses, one per kind (each in a file of its own).
nlohmann::ordered_json analyseJumps(const AnalysisInput& input);
nlohmann::ordered_json analyseIsometric(const AnalysisInput& input);
nlohmann::ordered_json analysePogoHops(const AnalysisInput& input);
nlohmann::ordered_json analyseBalanceTrial(const AnalysisInput& input);
nlohmann::ordered_json analyseGolfSwings(const AnalysisInput& input);

}  // namespace vg::analyse
