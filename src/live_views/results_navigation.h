#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "core/shared_enums.h"
#include "platform/clock.h"

class QWidget;

namespace vg {

class ForceDataContainer;

// What the view-results buttons of every live page share: the results page of each analysis
// type, the live providers' "forget your results" actions, and the actions that start the
// results of the types whose providers are not jump's. The results pages and providers
// register here as they come; the buttons only dispatch.
//
// Opening a results page means pushing it onto the window's page stack 100 ms after asking,
// so that the provider calls made right after the request have started by then. A page is
// asked for the recording the container holds at the request (its recordingNumber): when the
// container holds another by the time the page is due (a new recording started, the recording
// was deleted), the page does not open, for it would show the results of nothing or of the
// recording before over the one running.
class ResultsNavigation : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds pushDelay{100};

    using PageFactory = std::function<QWidget*()>;
    using PagePusher = std::function<void(QWidget*)>;

    ResultsNavigation(Clock& clock, const ForceDataContainer& container, PagePusher push,
                      QObject* parent = nullptr);

    // The results page of the type; a later registration replaces it.
    void registerResultsPage(AnalysisType type, PageFactory factory);
    bool hasResultsPage(AnalysisType type) const { return pages_.contains(type); }
    // An action that empties the results of the type's live provider.
    void registerClear(AnalysisType type, std::function<void()> clear);
    // The view-results action of a type other than jump (pogo, isometric, golf).
    void registerAction(AnalysisType type, std::function<void()> action);

    // Schedules the push of the type's results page (nothing without one).
    void openResultsPage(AnalysisType type);
    // The same, but a page whose provider is still analysing then waits until it is done, so
    // that it opens on the finished results.
    void openResultsPageWhenAnalysed(AnalysisType type);
    // Pushes a results page built elsewhere, at once, as openResultsPage() does its own.
    void pushPage(QWidget* page);
    // Runs the clear actions of the given types.
    void clearResults(const std::vector<AnalysisType>& types);
    // Runs the registered view-results action of the type; false when none is registered.
    bool runAction(AnalysisType type);

    // Whether the type's provider is still analysing a finished recording: its view-results
    // buttons wait, disabled, until it is done. Providers report it through setAnalysing.
    void setAnalysing(AnalysisType type, bool analysing);
    bool isAnalysing(AnalysisType type) const { return analysing_.contains(type); }

  signals:
    // isAnalysing changed for some type.
    void analysingChanged();

    // A results page was pushed.
    void pagePushed(QWidget* page);

  private:
    // Pushes the type's results page when the container still holds `recording`.
    void pushResultsPage(AnalysisType type, std::uint64_t recording);

    Clock& clock_;
    const ForceDataContainer& container_;
    PagePusher push_;
    std::map<AnalysisType, PageFactory> pages_;
    std::map<AnalysisType, std::vector<std::function<void()>>> clears_;
    std::map<AnalysisType, std::function<void()>> actions_;
    std::set<AnalysisType> analysing_;
    // Pages due whose providers are still analysing, with the recording each was asked for.
    std::map<AnalysisType, std::uint64_t> waitingPages_;
};

}  // namespace vg
