#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "results/jump_results_services.h"
#include "results/results_page_openers.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vg {

class CompareButton;
class JumpAnalysisResultView;
class JumpTypeOverride;
class TagsForAllButton;

// Where the jump results page leads: the comparison dialog of two jumps, the saving dialog
// and back to the recording page.
using JumpResultsOpeners = ResultsPageOpeners<JumpResultsSource::Jump>;

// The header of the jump results page: Back, the title, tags for all jumps, Compare and
// Save data.
class JumpResultsTopHeader : public QWidget {
    Q_OBJECT

  public:
    JumpResultsTopHeader(const JumpResultsServices& services, const JumpResultsOpeners& openers,
                         QWidget* parent = nullptr);

    QPushButton* backButton() const { return back_; }
    QPushButton* saveButton() const { return save_; }
    CompareButton* compareButton() const { return compare_; }
    TagsForAllButton* tagsForAllButton() const { return tagsForAll_; }
    QLabel* title() const { return title_; }

  private:
    void refresh();

    JumpResultsServices services_;
    QPushButton* back_;
    QLabel* title_;
    TagsForAllButton* tagsForAll_;
    CompareButton* compare_;
    QPushButton* save_;
};

// The page the view-results button pushes for a jump recording: the header, then either
// "Analysing..." with a progress ring while the whole recording is analysed, or the
// override banner of the chosen jump and the result view. Every opening starts outside
// comparison mode; two jumps selected for comparison open the comparison dialog, whose
// closing ends comparison mode with an empty selection.
class JumpResultsPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr int compactBelow = 600;
    static constexpr int maximumBodyWidth = 900;

    JumpResultsPage(JumpResultsServices services, JumpResultsOpeners openers,
                    QWidget* parent = nullptr);
    ~JumpResultsPage() override;

    JumpResultsTopHeader* header() const { return header_; }
    // The analysing view, or none while the results show.
    QWidget* analysingView() const { return analysing_; }
    JumpTypeOverride* overrideBanner() const { return banner_; }
    JumpAnalysisResultView* resultView() const { return resultView_; }

    // The opening steps, run after the first frame: leave comparison mode, then listen.
    void resetComparisonMode();
    void setupComparisonListener();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    void retranslate();
    void rebuildBanner();
    // 9 around the content below 600 wide, 16 otherwise.
    int margin() const;

    JumpResultsServices services_;
    JumpResultsOpeners openers_;
    bool analysingShown_ = false;
    bool built_ = false;
    QVBoxLayout* column_;
    JumpResultsTopHeader* header_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* analysing_ = nullptr;
    QWidget* bannerSlot_ = nullptr;
    QLayout* contentLayout_ = nullptr;
    JumpTypeOverride* banner_ = nullptr;
    JumpAnalysisResultView* resultView_ = nullptr;
    QMetaObject::Connection comparisonConnection_;
};

// How the application opens the page (the results navigation's page factory for jumps):
// each call builds a new page over the same services.
std::function<QWidget*()> jumpResultsPageFactory(JumpResultsServices services,
                                                 JumpResultsOpeners openers);

}  // namespace vg
