/*
 * Index-checked access, a count and a keeper of raw data, all built on the results() that each
 * source supplies; without results they answer with null, zero or no action.
 */
#include "results/isometric_results_source.h"

#include "core/raw_data.h"

namespace vg {

IsometricTrial* IsometricResultsSource::trialAt(int index) {
    IsometricAnalysisResults* current = results();
    if (current == nullptr || index < 0 || index >= static_cast<int>(current->trials.size()))
        return nullptr;
    return &current->trials[static_cast<std::size_t>(index)];
}

int IsometricResultsSource::trialCount() {
    IsometricAnalysisResults* current = results();
    return current == nullptr ? 0 : static_cast<int>(current->trials.size());
}

void IsometricResultsSource::keepRawData(const IsometricTrial& trial,
                                         std::shared_ptr<const RawData> rawData) {
    IsometricAnalysisResults* current = results();
    if (current == nullptr || !rawData)
        return;
    for (IsometricTrial& record : current->trials) {
        if (record == trial) {
            // Raw data already in the record stays. The search ends at the first equal record, so
            // a later equal one is left alone.
            if (!record.rawData())
                record.setRawData(rawData);
            return;
        }
    }
}

}  // namespace vg

#include "moc_isometric_results_source.cpp"
