#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "core/jump_edit_carry.h"
#include "results/jump_results_source.h"

namespace vg {

// A jump results source over a list of jumps held here: results read back, the tour's
// example recording, the views' tests. The comparison rules are the live analysis's: at most
// two jumps of one jump type and one stance kind (both two-legged or both single-leg).
//
// An override needs a way to analyse the recording again: `reanalyse` gets every override by
// detected-jump index and gives the new jumps (or throws; its message becomes the error
// text). It runs on the next turn of the event loop, so that observers see the analysing
// state first. The hand edits of the jumps go to the jumps every new analysis finds at the
// same takeoffs, also after an analysis that lost them (see JumpEdits).
class StaticJumpResults : public JumpResultsSource {
    Q_OBJECT

  public:
    using Overrides = std::map<std::int64_t, JumpType>;
    using Reanalyse = std::function<Jumps(const Overrides&)>;

    explicit StaticJumpResults(Jumps jumps = {}, Reanalyse reanalyse = {},
                               QObject* parent = nullptr);

    // Replaces the jumps (chosen index 0, selection emptied) and notifies.
    void setJumps(Jumps jumps);
    // Shows or ends the analysing state; ending it with an error empties the jumps.
    void setAnalysing(bool analysing);
    void setErrorText(std::optional<std::string> text);

    const Jumps& jumpResults() const override { return jumps_; }
    std::optional<std::string> errorText() const override { return errorText_; }
    bool isAnalysingFullDataset() const override { return analysing_; }
    bool hasDataToSave() const override;
    int chosenJumpIndex() const override { return chosenJumpIndex_; }
    void setChosenJumpIndex(int index) override;
    Jump chosenPlateResults() override;
    bool comparisonMode() const override { return comparisonMode_; }
    void toggleComparisonMode() override;
    void clearComparisonSelection() override;
    bool canSelectForComparison(int index) const override;
    bool isSelectedForComparison(int index) const override;
    std::optional<int> getComparisonSelectionOrder(int index) const override;
    void toggleJumpForComparison(int index) override;
    void setJumpTypeOverride(int index, std::optional<JumpType> type) override;
    void notifyRecordsChanged() override { emit changed(); }

    const Overrides& overrides() const { return overrides_; }

  private:
    bool isValid(int index) const;
    void runReanalysis();

    Jumps jumps_;
    Reanalyse reanalyse_;
    // Each list setJumps gives counts as a recording of its own.
    std::uint64_t listing_ = 0;
    JumpEdits edits_;
    Overrides overrides_;
    std::optional<std::string> errorText_;
    bool analysing_ = false;
    int chosenJumpIndex_ = 0;
    bool comparisonMode_ = false;
    std::vector<int> selection_;
};

}  // namespace vg
