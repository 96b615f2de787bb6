#pragma once

#include <optional>
#include <vector>

#include "results/isometric_results_source.h"

namespace vg {

// Fixed isometric results with the comparison rules of the live analysis: a trial is
// selectable while the selection is empty, holds it, or holds one trial of the same stance
// kind (both two-sided, or both one-sided); the second selection emits both trials.
class StaticIsometricResults : public IsometricResultsSource {
    Q_OBJECT

  public:
    explicit StaticIsometricResults(QObject* parent = nullptr) : IsometricResultsSource(parent) {}

    // Replaces the results (none: before any analysis) and notifies.
    void setResults(std::optional<IsometricAnalysisResults> results);

    IsometricAnalysisResults* results() override { return results_ ? &*results_ : nullptr; }
    int chosenTrialIndex() const override { return chosen_; }
    void setChosenTrialIndex(int index) override;
    bool hasDataToSave() const override;
    bool comparisonMode() const override { return comparisonMode_; }
    void toggleComparisonMode() override;
    void clearComparisonSelection() override;
    bool canSelectForComparison(int index) const override;
    bool isSelectedForComparison(int index) const override;
    std::optional<int> getComparisonSelectionOrder(int index) const override;
    void toggleTrialForComparison(int index) override;
    void notifyRecordsChanged() override { emit changed(); }

  private:
    const IsometricTrial* trial(int index) const;

    std::optional<IsometricAnalysisResults> results_;
    int chosen_ = 0;
    bool comparisonMode_ = false;
    std::vector<int> selection_;
};

}  // namespace vg
