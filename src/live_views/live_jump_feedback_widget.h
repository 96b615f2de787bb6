#pragma once

#include <QWidget>

#include "live_views/live_feedback_row.h"
#include "platform/clock.h"

namespace vg {

class ClockAnimation;
class ForceDataContainer;
class LiveJumpFeedbackProvider;

// The readiness gauge: a rounded bar from 0 to the larger of the steadiness percentage and
// 10, 25 pixels thick, animated to each new value over one second, coloured from red to
// green by the percentage.
class JumpReadinessGauge : public QWidget {
  public:
    static constexpr int gaugeWidth = 200;
    static constexpr int thickness = 25;
    static constexpr double minimumLength = 10;
    static constexpr std::chrono::milliseconds animationTime{1000};

    JumpReadinessGauge(Clock& clock, QWidget* parent = nullptr);

    // The percentage the bar shows (0..100); its colour follows at once, its length animates.
    void setPercentage(double percentage);
    double percentage() const { return percentage_; }
    // The length drawn now, in per cent of the width.
    double shownLength() const;
    // The length the bar is animating to, in per cent of the width.
    double targetLength() const;
    static QRgb colorFor(double percentage);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double percentage_ = 0;
    ClockAnimation* length_;
};

// The readiness row of the jump live page: the instruction ("Stand still...") of the jump
// readiness provider over its gauge, and the jump explanation.
class LiveJumpFeedbackWidget : public LiveFeedbackRow {
    Q_OBJECT

  public:
    LiveJumpFeedbackWidget(ForceDataContainer& container, LiveJumpFeedbackProvider& provider,
                           Clock& clock, QWidget* parent = nullptr);

  protected:
    void refresh() override;

  private:
    LiveJumpFeedbackProvider& provider_;
};

}  // namespace vg
