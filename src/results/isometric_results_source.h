#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

#include "core/isometric_analysis_results.h"
#include "core/isometric_trial.h"

namespace vg {

class RawData;

// What the isometric results page reads and edits of an isometric analysis: the results with
// their trials in detection order, the chosen trial and the comparison selection. The live
// isometric analysis is the usual source (ProviderIsometricResultsSource wraps it);
// StaticIsometricResults holds fixed results. The views edit the records in place (stance,
// tags, discard) and then call notifyRecordsChanged(). A record lives until the next change:
// views keep copies and find a record again by its index.
class IsometricResultsSource : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // None before any analysis.
    virtual IsometricAnalysisResults* results() = 0;
    virtual int chosenTrialIndex() const = 0;
    virtual void setChosenTrialIndex(int index) = 0;
    // At least one trial is not discarded.
    virtual bool hasDataToSave() const = 0;

    virtual bool comparisonMode() const = 0;
    virtual void toggleComparisonMode() = 0;
    virtual void clearComparisonSelection() = 0;
    virtual bool canSelectForComparison(int index) const = 0;
    virtual bool isSelectedForComparison(int index) const = 0;
    virtual std::optional<int> getComparisonSelectionOrder(int index) const = 0;
    // Adds or removes the trial; the second selection emits comparisonReady.
    virtual void toggleTrialForComparison(int index) = 0;

    // A record was changed in place: tells the observers.
    virtual void notifyRecordsChanged() = 0;

    // The trial at `index`, or none.
    IsometricTrial* trialAt(int index);
    // The number of trials (0 without results).
    int trialCount();
    // Keeps loaded raw data in the record that is the same trial as `trial`, if it is still
    // there (a newer analysis may have replaced it).
    void keepRawData(const IsometricTrial& trial, std::shared_ptr<const RawData> rawData);

  signals:
    void changed();
    // The comparison selection reached two trials: copies, in selection order.
    void comparisonReady(std::vector<vg::IsometricTrial> trials);
};

// The source over a provider with the live isometric analysis's operations
// (editableResults, chosenTrialIndex, …, and the signals changed() and comparisonReady(list)):
// forwards each call and relays both signals.
template <class Provider>
class ProviderIsometricResultsSource : public IsometricResultsSource {
  public:
    explicit ProviderIsometricResultsSource(Provider& provider, QObject* parent = nullptr)
        : IsometricResultsSource(parent), provider_(provider) {
        connect(&provider_, &Provider::changed, this, [this] { emit changed(); });
        connect(&provider_, &Provider::comparisonReady, this, [this](const auto& trials) {
            emit comparisonReady(std::vector<IsometricTrial>(trials.begin(), trials.end()));
        });
    }

    IsometricAnalysisResults* results() override { return provider_.editableResults(); }
    int chosenTrialIndex() const override { return provider_.chosenTrialIndex(); }
    void setChosenTrialIndex(int index) override { provider_.setChosenTrialIndex(index); }
    bool hasDataToSave() const override { return provider_.hasDataToSave(); }
    bool comparisonMode() const override { return provider_.isComparisonMode(); }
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
    void toggleTrialForComparison(int index) override { provider_.toggleTrialForComparison(index); }
    void notifyRecordsChanged() override { provider_.notifyRecordsChanged(); }

  private:
    Provider& provider_;
};

}  // namespace vg
