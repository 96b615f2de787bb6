#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/jump_metric_table.h"
#include "core/jump_plot_annotations.h"
#include "core/result_trial.h"

namespace vg {

// One analysed vertical jump: its metric table, plot annotations and force series with the
// trial fields every stored result has. Built only by fromJson, from a result map of the jump
// analysis or from a stored jump; the views change it in place (archive flag, arm swing,
// stance text, comment, tags).
class SingleJumpResult : public ResultTrial {
  public:
    // Reads a result map or a stored jump, older spellings included ("plot_anotations",
    // "takeof_time", "plot_end_index", event times inside "metric_table"). Null counts as
    // absent. `singlePlate`, `sampleRate`, `deviceSerial` and `appVersion` come from the
    // caller, whatever the map says; `date` is used when the map has none. Throws TypeError
    // for malformed input (no annotation map, no metric table, a member of the wrong JSON
    // type), FormatError for "plot_data" series shorter than its "fp1", and ArgumentError for
    // a sample rate that is not a positive number; no partly read record is returned. The
    // caller's map is left as it is.
    static SingleJumpResult fromJson(const nlohmann::ordered_json& map, std::int64_t jumpIndex,
                                     bool singlePlate, std::string deviceSerial,
                                     std::optional<std::string> appVersion, double sampleRate,
                                     Date date);

    // The stored form. "with_armswing" is null unless the jump type is cmj; the comment and
    // tags are left out when empty.
    nlohmann::ordered_json toJson() const;

    // The leg stance of the annotations' text; DUAL when absent or unrecognised.
    Stance stance() const { return plotAnnotations.legStance(); }

    // Two results with cloud paths are the same jump when the paths are; otherwise when
    // their dates and jump indexes are. Never fails on results without a path.
    friend bool operator==(const SingleJumpResult& a, const SingleJumpResult& b);
    // Consistent with ==: only the jump index, which every branch of == implies equal
    // (results stored under one cloud path are one jump).
    std::size_t hash() const;

    std::int64_t jumpIndex = 0;  // position in the analysis that produced it; 0 for live jumps
    bool singlePlate = false;    // the recording had one force channel
    // Built with the annotations' jump type and stance at reading time; a later change of the
    // annotation texts does not rebuild it.
    JumpMetricTable metricTable;
    JumpPlotAnnotations plotAnnotations;
    std::int64_t plotStartIndex = 0;  // first plotted sample in the recording's numbering
    std::int64_t plotLastIndex = 0;   // last plotted sample, same numbering
    bool withArmswing = false;        // meaningful for CMJ only
    // The analysis's "detected_jump_index": the jump's place among all jumps the analysis
    // detected, failed ones included, by which jump-type overrides are keyed. Not part of the
    // stored form; absent for stored jumps and maps without it.
    std::optional<std::int64_t> detectedJumpIndex;

  private:
    SingleJumpResult(JumpMetricTable metricTable, JumpPlotAnnotations plotAnnotations, Date date);
};

// The jumps of one recording, shared with the provider that produced them.
struct JumpAnalysisResults {
    std::vector<std::shared_ptr<SingleJumpResult>> jumps;

    // The stored form of every jump, in list order.
    nlohmann::ordered_json toJson() const;
};

}  // namespace vg

template <>
struct std::hash<vg::SingleJumpResult> {
    std::size_t operator()(const vg::SingleJumpResult& result) const { return result.hash(); }
};
