#pragma once

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>
#include <optional>

#include "live_views/live_view_services.h"

class QHBoxLayout;
class QScrollArea;

namespace vg {

class LivePogoJumpAnalysisProvider;
class PogoResultCard;

// The row of hop cards under the live pogo chart: a spinner while the provider analyses,
// nothing without results, else one card per hop. Whenever an analysis finds more hops than
// the row has seen, it scrolls to its end (300 ms, ease-out); results without hops reset the
// count. 94 high times the text scale (clamped to 1..1.6).
class LivePogoResultsRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr double baseHeight = 94;
    static constexpr int scrollMilliseconds = 300;

    // `textScale`: none takes the system's.
    LivePogoResultsRow(LiveViewServices services, LivePogoJumpAnalysisProvider& pogo,
                       std::optional<double> textScale = {}, QWidget* parent = nullptr);

    QList<PogoResultCard*> cards() const;
    bool showsSpinner() const { return spinner_ != nullptr; }
    // The hop count the row last scrolled for.
    int rememberedCount() const { return lastCount_; }
    // How often the row has scrolled to its end.
    int scrollCount() const { return scrolls_; }
    QScrollArea* scrollArea() const { return scroll_; }

  private:
    void build();
    // Scrolls to the end for a new hop (animated), or back to where the cards were.
    void applyScrollTarget();

    LiveViewServices services_;
    LivePogoJumpAnalysisProvider& pogo_;
    std::optional<double> textScale_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    QWidget* spinner_ = nullptr;
    int lastCount_ = 0;
    int scrolls_ = 0;
    enum class ScrollTarget { none, end, kept };
    bool showsCards_ = false;
    bool endPending_ = false;
    int keptScroll_ = 0;
    ScrollTarget scrollTarget_ = ScrollTarget::none;
    QPointer<QPropertyAnimation> animation_;
};

}  // namespace vg
