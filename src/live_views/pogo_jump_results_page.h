#pragma once

#include <QWidget>
#include <functional>

#include "platform/required_action.h"
#include "results/pogo_results_services.h"

class QPushButton;
class QVBoxLayout;

namespace vg {

class LivePogoJumpAnalysisProvider;
class PogoJumpAnalysisView;

// Where the pogo results page leads: back to the recording page and the saving dialog. Both
// are required, so the page is never built with a dead button.
struct PogoResultsOpeners {
    RequiredAction<void()> popToFirstRoute;
    RequiredAction<void()> openSaving;
};

// The page the view-results button pushes after a pogo recording: "Analysing..." while the
// provider analyses, then Back and Save data over the result view, or the analysis error, or
// "No jumps found". Save is enabled only while there are hops to save. Tags edited on the page
// are stored in the provider's record, which then notifies.
class PogoJumpResultsPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr int compactBelow = 600;
    static constexpr int maximumBodyWidth = 1050;
    static constexpr int buttonHeight = 54;

    PogoJumpResultsPage(LivePogoJumpAnalysisProvider& provider, PogoResultsServices services,
                        PogoResultsOpeners openers, QWidget* parent = nullptr);

    // The analysing view, or none while the results show.
    QWidget* analysingView() const { return analysing_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* saveButton() const { return save_; }
    PogoJumpAnalysisView* resultView() const { return view_; }
    // The error or "No jumps found" text, or none.
    QString messageText() const;
    // 20 around the body, 9 below 600 wide.
    int margin() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    // A new language: the page's own texts follow it.
    void retranslate();
    void retextButtons();
    void refreshButtons();
    QWidget* isAnalysingView();
    QWidget* finishedContent();
    QWidget* btnRow();
    QWidget* analysisResults();

    LivePogoJumpAnalysisProvider& provider_;
    PogoResultsServices services_;
    PogoResultsOpeners openers_;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    QWidget* analysing_ = nullptr;
    QLayout* contentLayout_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* save_ = nullptr;
    PogoJumpAnalysisView* view_ = nullptr;
    QWidget* message_ = nullptr;
    // What the body shows now: the analysing view, or the results of one record.
    bool analysingShown_ = false;
    const void* shownResults_ = nullptr;
    bool built_ = false;
    std::optional<std::string> shownError_;
};

// Each call builds a new page over the same provider and services.
std::function<QWidget*()> pogoJumpResultsPageFactory(LivePogoJumpAnalysisProvider& provider,
                                                     PogoResultsServices services,
                                                     PogoResultsOpeners openers);

}  // namespace vg
