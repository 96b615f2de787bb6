/*
 * Supplies the fixed layout of the jump sheet: each English label paired with the position of its
 * metric in the jump metric table. The pairing is done while compiling: buildRows passes each
 * label through keyForLabel, asks jumpMetricIndex for the position of the resulting key and stores
 * both. A label that names no key, repeats a metric or outgrows the key buffer therefore stops the
 * build. Labels are both sheet text and lookup input, so rewording one means checking that it
 * still leads to its key, or giving it an exception.
 */
#include "core/jump_workbook_columns.h"

#include "core/jump_metric_table.h"

namespace vg {
namespace {

// The labels of the jump sheet, in sheet order. They are English on every sheet.
constexpr std::array<std::string_view, kJumpWorkbookRowCount> kLabels{
    // 1–20
    "avg. braking force",
    "avg. braking power",
    "avg. braking velocity",
    "avg. propulsive force",
    "avg. propulsive power",
    "avg. propulsive velocity",
    "avg. rfd",
    "avg. rfd sym. index",
    "body mass",
    "braking duration",
    "braking rfd",
    "braking rfd sym. index",
    "braking work",
    "contact time",
    "decel rfd",
    "decel rfd sym. index",
    "flight time",
    "force peak power",
    "left avg rfd",
    "left braking rfd",
    // 21–40
    "left decel rfd",
    "left net impulse",
    "left peak force",
    "left time to peak force",
    "right avg rfd",
    "right braking rfd",
    "right decel rfd",
    "right net impulse",
    "right peak force",
    "right time to peak force",
    "jump height ft",
    "jump height ni",
    "min braking velocity",
    "min unweight force",
    "rel. min unweight force",
    "net impulse",
    "net impulse sym. index",
    "peak braking force",
    "peak braking power",
    "peak force",
    // 41–60
    "peak force sym. index",
    "peak power",
    "relative peak power",
    "relative peak force",
    "peak propulsive force",
    "peak propulsive power",
    "peak propulsive velocity",
    "peak velocity",
    "propulsive duration",
    "propulsive work",
    "rsi modified",
    "rsi exponential",
    "rsi",
    "takeoff velocity",
    "time to peak force",
    "time to peak SI",
    "unweighted duration",
    "velocity peak power",
    "propulsive impulse",
    "braking impulse",
    // 61–80
    "left braking impulse",
    "right braking impulse",
    "braking impulse sym. index",
    "left propulsive impulse",
    "right propulsive impulse",
    "propulsive impulse sym. index",
    "avg eccentric force",
    "peak eccentric force",
    "min eccentric velocity",
    "avg eccentric velocity",
    "peak eccentric power",
    "avg eccentric power",
    "eccentric work",
    "eccentric impulse",
    "left eccentric impulse",
    "right eccentric impulse",
    "eccentric impulse sym. index",
    "p1 impulse",
    "p2 impulse",
    "p1 duration",
    // 81–100
    "p2 duration",
    "p1 avg force",
    "p2 avg force",
    "p1 p2 force ratio",
    "p1 p2 duration ratio",
    "left p1 impulse",
    "right p1 impulse",
    "p1 impulse sym. index",
    "left p2 impulse",
    "right p2 impulse",
    "p2 impulse sym. index",
    "peak landing force",
    "relative peak landing force",
    "left peak landing force",
    "right peak landing force",
    "peak landing force sym. index",
    "jump momentum",
    "displacement depth",
    "force at min displacement",
    "relative force at min displacement",
    // 101–120
    "time to peak landing force",
    "avg landing rfd",
    "left time to peak landing force",
    "right time to peak landing force",
    "time to peak landing force sym. index",
    "left avg landing rfd",
    "right avg landing rfd",
    "avg landing rfd sym. index",
    "landing rfd 0-20ms",
    "landing rfd 0-40ms",
    "landing rfd 0-60ms",
    "landing rfd 0-80ms",
    "left landing rfd 0-20ms",
    "right landing rfd 0-20ms",
    "landing rfd 0-20ms sym. index",
    "left landing rfd 0-40ms",
    "right landing rfd 0-40ms",
    "landing rfd 0-40ms sym. index",
    "left landing rfd 0-60ms",
    "right landing rfd 0-60ms",
    // 121–140
    "landing rfd 0-60ms sym. index",
    "left landing rfd 0-80ms",
    "right landing rfd 0-80ms",
    "landing rfd 0-80ms sym. index",
    "time to takeoff",
    "time to peak power",
    "left time to peak power",
    "right time to peak power",
    "time to peak power sym. index",
    "left peak braking force",
    "right peak braking force",
    "peak braking force sym. index",
    "left avg braking force",
    "right avg braking force",
    "avg braking force sym. index",
    "time to peak braking force",
    "left time to peak braking force",
    "right time to peak braking force",
    "time to peak braking force sym. index",
    "left peak braking power",
    // 141–160
    "right peak braking power",
    "peak braking power sym. index",
    "left avg braking power",
    "right avg braking power",
    "avg braking power sym. index",
    "time to peak braking power",
    "left time to peak braking power",
    "right time to peak braking power",
    "time to peak braking power sym. index",
    "left braking work",
    "right braking work",
    "braking work sym. index",
    "left peak eccentric force",
    "right peak eccentric force",
    "peak eccentric force sym. index",
    "left avg eccentric force",
    "right avg eccentric force",
    "avg eccentric force sym. index",
    "time to peak eccentric force",
    "left time to peak eccentric force",
    // 161–180
    "right time to peak eccentric force",
    "time to peak eccentric force sym. index",
    "left peak eccentric power",
    "right peak eccentric power",
    "peak eccentric power sym. index",
    "left avg eccentric power",
    "right avg eccentric power",
    "avg eccentric power sym. index",
    "time to peak eccentric power",
    "left time to peak eccentric power",
    "right time to peak eccentric power",
    "time to peak eccentric power sym. index",
    "left eccentric work",
    "right eccentric work",
    "eccentric work sym. index",
    "eccentric rfd",
    "left eccentric rfd",
    "right eccentric rfd",
    "eccentric rfd sym. index",
    "left peak propulsive force",
    // 181–200
    "right peak propulsive force",
    "peak propulsive force sym. index",
    "left avg propulsive force",
    "right avg propulsive force",
    "avg propulsive force sym. index",
    "time to peak propulsive force",
    "left time to peak propulsive force",
    "right time to peak propulsive force",
    "time to peak propulsive force sym. index",
    "propulsive rfd",
    "left propulsive rfd",
    "right propulsive rfd",
    "propulsive rfd sym. index",
    "left peak propulsive power",
    "right peak propulsive power",
    "peak propulsive power sym. index",
    "left avg propulsive power",
    "right avg propulsive power",
    "avg propulsive power sym. index",
    "time to peak propulsive power",
    // 201–219
    "left time to peak propulsive power",
    "right time to peak propulsive power",
    "time to peak propulsive power sym. index",
    "left propulsive work",
    "right propulsive work",
    "propulsive work sym. index",
    "p1 peak force",
    "p1 peak velocity",
    "p1 avg velocity",
    "p1 peak power",
    "p1 avg power",
    "p2 peak force",
    "p2 peak velocity",
    "p2 avg velocity",
    "p2 peak power",
    "p2 avg power",
    "p1 p2 velocity ratio",
    "p1 p2 power ratio",
    "propulsive start time",
};

// Rows whose key does not follow from the label by the naming rule below.
struct LabelKeyException {
    // Compared with the whole label, case included, so an entry stops applying as soon as its
    // label is reworded.
    std::string_view label;
    // Used as it stands, so it must already be the table's spelling, side prefix included.
    std::string_view key;
};
// Without these entries the rule would spell other keys: "left time to peak force" would give
// "fp1_time_to_peak_force", "time to peak SI" would give "time_to_peak_si", and "rel. min unweight
// force" would keep its full stop. The array size is written out, so a further exception needs a
// higher count as well.
constexpr std::array<LabelKeyException, 5> kLabelKeyExceptions{{
    {"left time to peak force", "fp1_ttpf"},
    {"right time to peak force", "fp2_ttpf"},
    {"rel. min unweight force", "relative_min_unweight_force"},
    {"time to peak SI", "ttpf_symmetry_index"},
    {"unweighted duration", "unweight_duration"},
}};

// A key built at compile time (no allocation in constant evaluation).
class KeyText {
  public:
    constexpr void append(std::string_view text) {
        for (const char c : text)
            push(c);
    }
    constexpr void push(char c) {
        // The check comes before the write, so the 64th character still fits and a 65th is
        // refused. Reaching a throw during constant evaluation is a compile error, which is how an
        // overlong label shows up in the build.
        if (size_ == chars_.size())
            throw "workbook label too long for a metric key";
        chars_[size_++] = c;
    }
    // The view points into this object and is valid only as long as the KeyText lives; the size is
    // carried along because no terminator is written.
    constexpr std::string_view view() const { return {chars_.data(), size_}; }

  private:
    // The braces zero the array, which lets the object be copied during constant evaluation even
    // when only part of it has been filled.
    std::array<char, 64> chars_{};
    std::size_t size_ = 0;
};

// The key a label names: a leading "left "/"right " becomes "fp1_"/"fp2_", "sym. index"
// becomes "symmetry_index", "avg. " becomes "avg_", dashes and blanks become underscores and
// letters are lower-cased ("landing rfd 0-20ms sym. index" names
// "landing_rfd_0_20ms_symmetry_index").
constexpr KeyText keyForLabel(std::string_view label) {
    KeyText key;
    // Exceptions are tried first and on the untouched label, since the steps below consume it. A
    // match returns at once, so the side prefix is not added a second time to keys such as
    // "fp1_ttpf".
    for (const auto& exception : kLabelKeyExceptions) {
        if (exception.label == label) {
            key.append(exception.key);
            return key;
        }
    }
    // Only a leading side word is replaced, and its blank goes with it because the new prefix
    // brings its own underscore. "left peak force" leaves "peak force" here and ends as
    // "fp1_peak_force".
    if (label.starts_with("left ")) {
        key.append("fp1_");
        label.remove_prefix(5);
    } else if (label.starts_with("right ")) {
        key.append("fp2_");
        label.remove_prefix(6);
    }
    // Each pass removes at least one character, so the loop ends. The two abbreviations must be
    // tested before the single-character case, which would copy their full stops into the key.
    while (!label.empty()) {
        if (label.starts_with("sym. index")) {
            key.append("symmetry_index");
            // 10 is the length of "sym. index"; the blank before it was already turned into an
            // underscore by an earlier pass.
            label.remove_prefix(10);
        } else if (label.starts_with("avg. ")) {
            key.append("avg_");
            // The five characters include the blank, matched by the underscore in "avg_". Labels
            // written "avg " without a full stop take the character path and reach the same
            // spelling: "avg. braking force" and "avg braking force" both give
            // "avg_braking_force".
            label.remove_prefix(5);
        } else {
            const char c = label.front();
            label.remove_prefix(1);
            // Digits and any other characters pass unchanged, so "0-20ms" becomes "0_20ms".
            // Letters are converted by arithmetic on 'A' to 'Z', which works in constant
            // evaluation and does not depend on a locale.
            if (c == '-' || c == ' ')
                key.push('_');
            else if (c >= 'A' && c <= 'Z')
                key.push(static_cast<char>(c - 'A' + 'a'));
            else
                key.push(c);
        }
    }
    return key;
}

// Resolves the labels in sheet order, so the position in the result is the sheet row while
// metricIndex is the position in the metric table; the two orders are independent.
constexpr std::array<JumpWorkbookRow, kJumpWorkbookRowCount> buildRows() {
    std::array<JumpWorkbookRow, kJumpWorkbookRowCount> rows{};
    std::array<bool, kJumpMetricCount> used{};
    for (std::size_t row = 0; row < kJumpWorkbookRowCount; ++row) {
        // The temporary KeyText lives until the end of this statement, long enough for the lookup
        // to read its view; only the index is kept.
        const std::size_t index = jumpMetricIndex(keyForLabel(kLabels[row]).view());
        // An index equal to the number of metrics means that no key matched. It has to be refused
        // before it is used below, as it lies one past the end of used.
        if (index == kJumpMetricCount)
            throw "a workbook label names no key of the jump metric table";
        // Catches two labels that reach one key, for example spellings that differ only in "avg."
        // and "avg".
        if (used[index])
            throw "two workbook labels name the same jump metric";
        used[index] = true;
        // The label is a view of a string literal, so the stored row stays valid for the whole
        // run.
        rows[row] = {kLabels[row], index};
    }
    return rows;
}

// Built when compiling: every label names a distinct table key, and with as many rows as keys
// every key has its row.
constexpr std::array<JumpWorkbookRow, kJumpWorkbookRowCount> kRows = buildRows();
// With fewer rows than keys buildRows would still succeed and leave metrics without a row; this
// check catches that. With more rows than keys it would already have stopped at a repeated index.
static_assert(kJumpWorkbookRowCount == kJumpMetricCount);

}  // namespace

// Returns the one constant table by reference, so calls cost no lookup and callers may keep the
// reference or the label views for as long as the program runs.
const std::array<JumpWorkbookRow, kJumpWorkbookRowCount>& jumpWorkbookRows() {
    return kRows;
}

}  // namespace vg
