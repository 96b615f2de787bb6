/*
 * Opens results pages after a delay and keeps per-type tables of page factories, clear actions and
 * view actions. Both open methods note the container's recording number and go through
 * pushResultsPage(), which compares it again before building a page. When a type is still
 * analysing, its request is parked in waitingPages_ until setAnalysing() reports the end, so
 * providers have to report both the start and the end.
 */
#include "live_views/results_navigation.h"

#include "core/debug_log.h"
#include "device/force_data_container.h"

namespace vg {

ResultsNavigation::ResultsNavigation(Clock& clock, const ForceDataContainer& container,
                                     PagePusher push, QObject* parent)
    : QObject(parent), clock_(clock), container_(container), push_(std::move(push)) {}

void ResultsNavigation::registerResultsPage(AnalysisType type, PageFactory factory) {
    pages_[type] = std::move(factory);
}

void ResultsNavigation::registerClear(AnalysisType type, std::function<void()> clear) {
    // Clear actions add up, whereas a second page or view action for a type replaces the first.
    clears_[type].push_back(std::move(clear));
}

void ResultsNavigation::registerAction(AnalysisType type, std::function<void()> action) {
    actions_[type] = std::move(action);
}

void ResultsNavigation::openResultsPage(AnalysisType type) {
    const std::uint64_t recording = container_.recordingNumber();
    clock_.callAfter(pushDelay, this,
                     [this, type, recording] { pushResultsPage(type, recording); });
}

void ResultsNavigation::pushResultsPage(AnalysisType type, std::uint64_t recording) {
    // Asked for during recording 7 and due when the container holds 8, the page is dropped before
    // its factory runs.
    if (recording != container_.recordingNumber()) {
        DebugLog::write("ResultsNavigation", "The recording asked about is gone: no results page");
        return;
    }
    const auto page = pages_.find(type);
    if (page == pages_.end() || !push_) {
        DebugLog::write("ResultsNavigation", "No results page to open");
        return;
    }
    pushPage(page->second());
}

void ResultsNavigation::openResultsPageWhenAnalysed(AnalysisType type) {
    const std::uint64_t recording = container_.recordingNumber();
    clock_.callAfter(pushDelay, this, [this, type, recording] {
        if (isAnalysing(type) && recording == container_.recordingNumber()) {
            // One entry per type: a later request overwrites the recording number of an earlier
            // one.
            waitingPages_[type] = recording;
            return;
        }
        pushResultsPage(type, recording);
    });
}

void ResultsNavigation::pushPage(QWidget* page) {
    if (page == nullptr || !push_)
        return;
    push_(page);
    emit pagePushed(page);
}

void ResultsNavigation::clearResults(const std::vector<AnalysisType>& types) {
    for (const AnalysisType type : types) {
        const auto found = clears_.find(type);
        if (found == clears_.end())
            continue;
        for (const auto& clear : found->second)
            clear();
    }
}

bool ResultsNavigation::runAction(AnalysisType type) {
    const auto found = actions_.find(type);
    if (found == actions_.end())
        return false;
    found->second();
    return true;
}

void ResultsNavigation::setAnalysing(AnalysisType type, bool analysing) {
    // True only when the set really changed, so a repeated report emits no signal; a waiting page
    // is still looked up below.
    const bool changed = analysing ? analysing_.insert(type).second : analysing_.erase(type) > 0;
    if (changed)
        emit analysingChanged();
    if (analysing)
        return;
    const auto waiting = waitingPages_.find(type);
    if (waiting == waitingPages_.end())
        return;
    const std::uint64_t recording = waiting->second;
    // Removed before the push, so a call back into this method from the page factory finds nothing
    // waiting and cannot open the page twice.
    waitingPages_.erase(waiting);
    pushResultsPage(type, recording);
}

}  // namespace vg

#include "moc_results_navigation.cpp"
