#pragma once

#include <QWidget>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/clock.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;

namespace vg {

class CircularProgress;
class ClockAnimation;
class GolfSwingResultCard;
class LiveGolfSwingProvider;

// The swing row under the movement monitor's chart in the golf-swing mode: one card per swing
// the live golf analysis has found, in a row that scrolls sideways and moves to its end when
// a new swing comes; a progress spinner while an analysis runs, and a hint before any swing.
class LiveGolfResultsRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr double maxTextScale = 1.6;
    static constexpr double baseHeight = 80;
    static constexpr std::chrono::milliseconds scrollTime{300};
    static constexpr const char* hintText = "Swings will appear here during recording";

    // `textScale`: none takes the system's.
    LiveGolfResultsRow(LiveGolfSwingProvider& provider, Clock& clock,
                       std::optional<double> textScale = {}, QWidget* parent = nullptr);

    bool showsProgress() const;
    bool showsHint() const;
    int cardCount() const { return static_cast<int>(cards_.size()); }
    GolfSwingResultCard* card(int index) const;
    int lastSwingCount() const { return lastSwingCount_; }
    // How often the row has started scrolling to its end.
    int scrollsToEnd() const { return scrollsToEnd_; }
    QScrollArea* scrollArea() const { return scroll_; }

    void scrollToEnd();

    // The transparent row with a thin scrollbar, shared with the results page's swing list.
    static QString cardScrollStyle();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    // The cards' viewport holds whole cards only: with the row scrolled to its end, the
    // first visible card then starts at the left edge instead of being cut there.
    void trimViewport();

    LiveGolfSwingProvider& provider_;
    double scale_;
    QStackedWidget* stack_;
    QLabel* hint_;
    QScrollArea* scroll_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
    ClockAnimation* scrolling_;
    std::vector<GolfSwingResultCard*> cards_;
    int scrollFrom_ = 0;
    int lastSwingCount_ = 0;
    int scrollsToEnd_ = 0;
};

}  // namespace vg
