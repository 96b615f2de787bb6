#include "live_views/results_navigation.h"

#include "core/debug_log.h"

namespace vg {

ResultsNavigation::ResultsNavigation(Clock& clock, PagePusher push, QObject* parent)
    : QObject(parent), clock_(clock), push_(std::move(push)) {}

void ResultsNavigation::registerResultsPage(AnalysisType type, PageFactory factory) {
    pages_[type] = std::move(factory);
}

void ResultsNavigation::registerClear(AnalysisType type, std::function<void()> clear) {
    clears_[type].push_back(std::move(clear));
}

void ResultsNavigation::registerAction(AnalysisType type, std::function<void()> action) {
    actions_[type] = std::move(action);
}

void ResultsNavigation::openResultsPage(AnalysisType type) {
    clock_.callAfter(pushDelay, this, [this, type] { pushResultsPage(type); });
}

void ResultsNavigation::pushResultsPage(AnalysisType type) {
    const auto page = pages_.find(type);
    if (page == pages_.end() || !push_) {
        DebugLog::write("ResultsNavigation", "No results page to open");
        return;
    }
    pushPage(page->second());
}

void ResultsNavigation::openResultsPageWhenAnalysed(AnalysisType type) {
    clock_.callAfter(pushDelay, this, [this, type] {
        if (isAnalysing(type)) {
            waitingPages_.insert(type);
            return;
        }
        pushResultsPage(type);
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
    const bool changed = analysing ? analysing_.insert(type).second : analysing_.erase(type) > 0;
    if (changed)
        emit analysingChanged();
    if (!analysing && waitingPages_.erase(type) > 0)
        pushResultsPage(type);
}

}  // namespace vg

#include "moc_results_navigation.cpp"
