#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shared_enums.h"
#include "core/single_jump_result.h"

namespace vg {

// What the jump results page and its views read and edit of an analysis of one recording:
// the jumps in detection order, the chosen jump, the comparison selection and the state of
// the analysis. The live jump analysis is the usual source (ProviderJumpResultsSource wraps
// it); StaticJumpResults holds a fixed list. The views edit the records in place (discard,
// tags, arm swing, stance) and then call notifyRecordsChanged(), so that every observer
// rebuilds.
class JumpResultsSource : public QObject {
    Q_OBJECT

  public:
    using Jump = std::shared_ptr<SingleJumpResult>;
    using Jumps = std::vector<Jump>;

    using QObject::QObject;

    virtual const Jumps& jumpResults() const = 0;
    // The error of the last analysis; none after a good one.
    virtual std::optional<std::string> errorText() const = 0;
    // The whole recording is being analysed (after stopping, after an override).
    virtual bool isAnalysingFullDataset() const = 0;
    // At least one jump is not discarded.
    virtual bool hasDataToSave() const = 0;

    virtual int chosenJumpIndex() const = 0;
    // Stores the index and notifies.
    virtual void setChosenJumpIndex(int index) = 0;
    // The jump at the chosen index; an index out of range falls back to 0 and gives the first
    // jump, or none.
    virtual Jump chosenPlateResults() = 0;

    virtual bool comparisonMode() const = 0;
    // Flips comparison mode; leaving it empties the selection.
    virtual void toggleComparisonMode() = 0;
    virtual void clearComparisonSelection() = 0;
    virtual bool canSelectForComparison(int index) const = 0;
    virtual bool isSelectedForComparison(int index) const = 0;
    // 1 or 2 for a selected jump.
    virtual std::optional<int> getComparisonSelectionOrder(int index) const = 0;
    // Adds or removes the jump; the second selection emits comparisonReady.
    virtual void toggleJumpForComparison(int index) = 0;

    // Stores (none: removes) the jump type of the jump at that position and analyses the
    // recording again; the chosen jump becomes the first.
    virtual void setJumpTypeOverride(int index, std::optional<JumpType> type) = 0;

    // A record was changed in place: tells the observers.
    virtual void notifyRecordsChanged() = 0;

  signals:
    void changed();
    // The comparison selection reached two jumps, in selection order.
    void comparisonReady(std::vector<std::shared_ptr<vg::SingleJumpResult>> jumps);
};

// The source over a provider with the live jump analysis's operations (jumpResults,
// errorText, …, and the signals changed() and comparisonReady(list)): forwards each call and
// relays both signals. The provider keeps the hand edits of the recording's jumps, the live
// ones included, for every later analysis that finds them, whichever way it was asked for.
template <class Provider>
class ProviderJumpResultsSource : public JumpResultsSource {
  public:
    explicit ProviderJumpResultsSource(Provider& provider, QObject* parent = nullptr)
        : JumpResultsSource(parent), provider_(provider) {
        connect(&provider_, &Provider::changed, this, &JumpResultsSource::changed);
        connect(&provider_, &Provider::comparisonReady, this, [this](const auto& jumps) {
            emit comparisonReady(Jumps(jumps.begin(), jumps.end()));
        });
    }

    const Jumps& jumpResults() const override { return provider_.jumpResults(); }
    std::optional<std::string> errorText() const override { return provider_.errorText(); }
    bool isAnalysingFullDataset() const override { return provider_.isAnalysingFullDataset(); }
    bool hasDataToSave() const override { return provider_.hasDataToSave(); }
    int chosenJumpIndex() const override { return provider_.chosenJumpIndex(); }
    void setChosenJumpIndex(int index) override { provider_.setChosenJumpIndex(index); }
    Jump chosenPlateResults() override { return provider_.chosenPlateResults(); }
    bool comparisonMode() const override { return provider_.comparisonMode(); }
    void toggleComparisonMode() override { provider_.toggleComparisonMode(); }
    void clearComparisonSelection() override { provider_.clearComparisonSelection(); }
    bool canSelectForComparison(int index) const override {
        return provider_.canSelectForComparison(index);
    }
    bool isSelectedForComparison(int index) const override {
        return provider_.isSelectedForComparison(index);
    }
    std::optional<int> getComparisonSelectionOrder(int index) const override {
        return provider_.getComparisonSelectionOrder(index);
    }
    void toggleJumpForComparison(int index) override { provider_.toggleJumpForComparison(index); }
    void setJumpTypeOverride(int index, std::optional<JumpType> type) override {
        provider_.setJumpTypeOverride(index, type);
    }
    void notifyRecordsChanged() override { provider_.notifyRecordsChanged(); }

  private:
    Provider& provider_;
};

}  // namespace vg
