/*
 * Keeps a set of isometric trials in memory with the view state around them: the chosen index, the
 * comparison mode and the trials picked for comparison. The picks are indices into the current
 * trials, held in the order they were made. Changes are announced through changed(), and the
 * second pick also sends comparisonReady() with both trials.
 */
#include "results/static_isometric_results.h"

#include <algorithm>

namespace vg {

void StaticIsometricResults::setResults(std::optional<IsometricAnalysisResults> results) {
    results_ = std::move(results);
    // The picks index the old trials, so they are dropped before observers hear of the new ones.
    selection_.clear();
    emit changed();
}

void StaticIsometricResults::setChosenTrialIndex(int index) {
    chosen_ = index;
    emit changed();
}

bool StaticIsometricResults::hasDataToSave() const {
    // False without results, without trials, and when all trials are archived.
    return results_ && std::any_of(results_->trials.begin(), results_->trials.end(),
                                   [](const IsometricTrial& t) { return !t.isArchived; });
}

void StaticIsometricResults::toggleComparisonMode() {
    comparisonMode_ = !comparisonMode_;
    if (!comparisonMode_)
        selection_.clear();
    emit changed();
}

void StaticIsometricResults::clearComparisonSelection() {
    selection_.clear();
    emit changed();
}

const IsometricTrial* StaticIsometricResults::trial(int index) const {
    // Without results or outside the list the answer is null, so callers can pass an index
    // unchecked.
    if (!results_ || index < 0 || index >= static_cast<int>(results_->trials.size()))
        return nullptr;
    return &results_->trials[static_cast<std::size_t>(index)];
}

bool StaticIsometricResults::canSelectForComparison(int index) const {
    const IsometricTrial* candidate = trial(index);
    if (candidate == nullptr)
        return false;
    // A picked trial stays selectable even when two are held, so that it can be taken out again.
    if (selection_.empty() || isSelectedForComparison(index))
        return true;
    if (selection_.size() >= 2)
        return false;
    const IsometricTrial* first = trial(selection_.front());
    // Only DUAL or not DUAL counts: two trials that are not DUAL match even if their stances
    // differ.
    return first != nullptr &&
           (first->stance == Stance::DUAL) == (candidate->stance == Stance::DUAL);
}

bool StaticIsometricResults::isSelectedForComparison(int index) const {
    return std::find(selection_.begin(), selection_.end(), index) != selection_.end();
}

std::optional<int> StaticIsometricResults::getComparisonSelectionOrder(int index) const {
    const auto found = std::find(selection_.begin(), selection_.end(), index);
    if (found == selection_.end())
        return std::nullopt;
    // Counts from 1: with picks 4 and 2, trial 2 gives 2, and it moves up to 1 once trial 4 is
    // taken out.
    return static_cast<int>(found - selection_.begin()) + 1;
}

void StaticIsometricResults::toggleTrialForComparison(int index) {
    if (isSelectedForComparison(index)) {
        selection_.erase(std::find(selection_.begin(), selection_.end(), index));
        emit changed();
        return;
    }
    if (!canSelectForComparison(index))
        return;
    selection_.push_back(index);
    // Observers hear of the second pick before the comparison is announced.
    emit changed();
    if (selection_.size() == 2)
        emit comparisonReady({*trial(selection_[0]), *trial(selection_[1])});
}

}  // namespace vg

#include "moc_static_isometric_results.cpp"
