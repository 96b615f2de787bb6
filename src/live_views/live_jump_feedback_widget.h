#pragma once

#include <QWidget>

#include "platform/clock.h"

class QLabel;
class QGraphicsOpacityEffect;

namespace vg {

class ClockAnimation;
class ForceDataContainer;
class InfoIconButton;
class LiveJumpFeedbackProvider;
class OvBox;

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

// The readiness row of the jump live page: a panel with the instruction ("Stand still...") over
// the gauge, and to its right an explanation icon. Drawn at full opacity while recording and at
// half opacity otherwise.
class LiveJumpFeedbackWidget : public QWidget {
    Q_OBJECT

  public:
    static constexpr int labelWidth = 200;
    static constexpr int labelPixels = 16;
    static constexpr QRgb labelColor = 0xFFF5F5F5;
    // The information icon beside the panel: white at 38 %, a little stronger than the
    // shared default.
    static constexpr QRgb infoColor = 0x61FFFFFF;
    static constexpr int infoSize = 18;

    LiveJumpFeedbackWidget(ForceDataContainer& container, LiveJumpFeedbackProvider& provider,
                           Clock& clock, QWidget* parent = nullptr);

    QString instruction() const;
    double rowOpacity() const;
    JumpReadinessGauge* gauge() const { return gauge_; }
    OvBox* panel() const { return panel_; }
    InfoIconButton* info() const { return info_; }

  private:
    void rebuild();
    void fitLabel();

    ForceDataContainer& container_;
    LiveJumpFeedbackProvider& provider_;
    OvBox* panel_;
    QLabel* label_;
    JumpReadinessGauge* gauge_;
    InfoIconButton* info_;
    QGraphicsOpacityEffect* opacity_;
};

}  // namespace vg
