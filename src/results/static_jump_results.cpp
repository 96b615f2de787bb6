/*
 * Serves a list of jumps with the chosen index, the comparison picks and the jump type overrides.
 * The picks and the chosen index are positions in the current list, so a new list from setJumps()
 * or a reanalysis resets both. setJumpTypeOverride() records the override, shows the analysing
 * state and queues runReanalysis(), which replaces the jumps or turns an exception into the error
 * text. Before a reanalysis or an error drops the jumps, their edits are handed to edits_.
 */
#include "results/static_jump_results.h"

#include <QTimer>
#include <algorithm>
#include <exception>

namespace vg {

StaticJumpResults::StaticJumpResults(Jumps jumps, Reanalyse reanalyse, QObject* parent)
    : JumpResultsSource(parent), jumps_(std::move(jumps)), reanalyse_(std::move(reanalyse)) {
    // The first list goes in under listing 0; setJumps() raises the number before it lists its
    // own.
    edits_.list(listing_, jumps_);
}

void StaticJumpResults::setJumps(Jumps jumps) {
    // Another recording's jumps: the edits of the jumps before are not theirs.
    ++listing_;
    jumps_ = std::move(jumps);
    edits_.list(listing_, jumps_);
    chosenJumpIndex_ = 0;
    selection_.clear();
    emit changed();
}

void StaticJumpResults::setAnalysing(bool analysing) {
    analysing_ = analysing;
    emit changed();
}

void StaticJumpResults::setErrorText(std::optional<std::string> text) {
    errorText_ = std::move(text);
    // Without a text only the error goes away and the jumps stay. With one, the edits must be
    // remembered before clear(), which leaves nothing to read them from.
    if (errorText_) {
        edits_.remember(jumps_);
        jumps_.clear();
    }
    emit changed();
}

bool StaticJumpResults::hasDataToSave() const {
    return std::any_of(jumps_.begin(), jumps_.end(),
                       [](const Jump& jump) { return jump && !jump->isArchived; });
}

void StaticJumpResults::setChosenJumpIndex(int index) {
    chosenJumpIndex_ = index;
    emit changed();
}

JumpResultsSource::Jump StaticJumpResults::chosenPlateResults() {
    // A stale or null choice falls back to the first jump and resets the index without a signal:
    // index 5 in a list of three becomes 0. The first entry itself can be null, as can the result
    // for an empty list.
    if (!isValid(chosenJumpIndex_)) {
        chosenJumpIndex_ = 0;
        return jumps_.empty() ? nullptr : jumps_.front();
    }
    return jumps_[static_cast<std::size_t>(chosenJumpIndex_)];
}

void StaticJumpResults::toggleComparisonMode() {
    comparisonMode_ = !comparisonMode_;
    if (!comparisonMode_)
        selection_.clear();
    emit changed();
}

void StaticJumpResults::clearComparisonSelection() {
    selection_.clear();
    emit changed();
}

bool StaticJumpResults::isValid(int index) const {
    // A null entry counts as invalid too. The range checks come first because the last operand
    // indexes the list.
    return index >= 0 && static_cast<std::size_t>(index) < jumps_.size() &&
           jumps_[static_cast<std::size_t>(index)];
}

bool StaticJumpResults::canSelectForComparison(int index) const {
    if (!isValid(index))
        return false;
    // A picked jump can always be taken out again, whatever else is held.
    if (selection_.empty() || isSelectedForComparison(index))
        return true;
    if (selection_.size() >= 2)
        return false;
    const SingleJumpResult& first = *jumps_[static_cast<std::size_t>(selection_.front())];
    const SingleJumpResult& jump = *jumps_[static_cast<std::size_t>(index)];
    const bool firstDual = first.stance() == Stance::DUAL;
    const bool jumpDual = jump.stance() == Stance::DUAL;
    return first.plotAnnotations.jumpType() == jump.plotAnnotations.jumpType() &&
           firstDual == jumpDual;
}

bool StaticJumpResults::isSelectedForComparison(int index) const {
    return std::find(selection_.begin(), selection_.end(), index) != selection_.end();
}

std::optional<int> StaticJumpResults::getComparisonSelectionOrder(int index) const {
    const auto found = std::find(selection_.begin(), selection_.end(), index);
    if (found == selection_.end())
        return std::nullopt;
    // Counts from 1 in the order of picking: picks 3 and 0 give jump 3 the order 1 and jump 0 the
    // order 2.
    return static_cast<int>(found - selection_.begin()) + 1;
}

void StaticJumpResults::toggleJumpForComparison(int index) {
    if (!isValid(index) || !canSelectForComparison(index))
        return;
    const auto found = std::find(selection_.begin(), selection_.end(), index);
    if (found != selection_.end()) {
        selection_.erase(found);
    } else if (selection_.size() < 2) {
        // The second pick sends comparisonReady() first; changed() follows for picking and
        // removing alike.
        selection_.push_back(index);
        if (selection_.size() == 2)
            emit comparisonReady({jumps_[static_cast<std::size_t>(selection_[0])],
                                  jumps_[static_cast<std::size_t>(selection_[1])]});
    }
    emit changed();
}

void StaticJumpResults::setJumpTypeOverride(int index, std::optional<JumpType> type) {
    if (!isValid(index))
        return;
    const SingleJumpResult& jump = *jumps_[static_cast<std::size_t>(index)];
    // Overrides are keyed by the detected index, which can differ from the position in the list:
    // position 2 with detected index 5 is stored under 5. The position serves only when the jump
    // has no detected index.
    const std::int64_t key = jump.detectedJumpIndex.value_or(index);
    if (type)
        overrides_[key] = *type;
    else
        overrides_.erase(key);
    analysing_ = true;
    emit changed();
    // With this as context, the queued call is dropped if the object is destroyed first. Two
    // overrides set in the same turn queue two runs, and both see both overrides.
    QTimer::singleShot(0, this, [this] { runReanalysis(); });
}

void StaticJumpResults::runReanalysis() {
    try {
        // Without a callback the current list is taken again, so the run still ends the analysing
        // state.
        Jumps fresh = reanalyse_ ? reanalyse_(overrides_) : jumps_;
        // The edits of the old jumps are remembered before the fresh list is given to edits_, and
        // jumps_ is replaced only afterwards.
        edits_.remember(jumps_);
        edits_.list(listing_, fresh);
        for (const Jump& jump : fresh)
            if (jump && jump->detectedJumpIndex)
                jump->plotAnnotations.jumpTypeWasOverridden =
                    overrides_.contains(*jump->detectedJumpIndex);
        jumps_ = std::move(fresh);
        errorText_.reset();
    } catch (const std::exception& error) {
        // When the callback throws, the remember() above has not run, so the edits are saved here
        // before the jumps go.
        edits_.remember(jumps_);
        jumps_.clear();
        errorText_ = error.what();
    }
    // Both outcomes reach this point, so neither old positions nor the analysing state outlive the
    // run.
    chosenJumpIndex_ = 0;
    selection_.clear();
    analysing_ = false;
    emit changed();
}

}  // namespace vg

#include "moc_static_jump_results.cpp"
