#pragma once

#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/distance_unit.h"
#include "live_views/live_view_services.h"

class QHBoxLayout;
class QScrollArea;
class QStackedWidget;

namespace vg {

class ClockAnimation;
class CircularProgress;
class JumpResultCard;
class NextJumpCard;
class SingleJumpResult;

// The live results row of the jump page: one card per detected jump and a dotted card for the
// next, in a row that scrolls sideways and moves to its end whenever a new card comes; only a
// progress indicator while the whole recording is being analysed.
class LiveJumpResultsHeader : public QWidget {
    Q_OBJECT

  public:
    static constexpr double maxTextScale = 1.6;
    static constexpr double baseRowHeight = 88;
    static constexpr int scrollbarHeight = 4;
    static constexpr std::chrono::milliseconds scrollTime{300};

    // `textScale`: none takes the system's.
    LiveJumpResultsHeader(LiveViewServices services, std::optional<double> textScale = {},
                          QWidget* parent = nullptr);

    bool showsProgress() const;
    int cardCount() const;
    int lastJumpCount() const { return lastJumpCount_; }
    NextJumpCard* nextJumpCard() const { return nextCard_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The row's height: ((s − 1) × 0.4 + 1) × 88 for the clamped text scale s, grown to the
    // cards' own height so that they are never cut.
    int rowHeight() const;

    // Moves the row to its end over 300 ms.
    void scrollToEnd();

  private:
    void rebuild();
    void rebuildCards();

    LiveViewServices services_;
    double scale_;
    QStackedWidget* stack_;
    CircularProgress* progress_;
    QScrollArea* scroll_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
    NextJumpCard* nextCard_ = nullptr;
    ClockAnimation* scrolling_;
    int scrollFrom_ = 0;
    int lastJumpCount_ = 0;
    // What the cards were built from: each jump and its archived flag, and the cards.
    std::vector<std::pair<const SingleJumpResult*, bool>> shownJumps_;
    std::vector<QWidget*> cards_;
    std::optional<DistanceUnit> shownUnit_;
};

}  // namespace vg
