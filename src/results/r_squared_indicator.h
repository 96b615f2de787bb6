#pragma once

#include <QColor>
#include <QWidget>
#include <chrono>
#include <optional>

#include "results/jump_comparison_rules.h"

class QLabel;

namespace vg {

class Clock;
class ClockAnimation;
class InfoIconButton;

// The waveform-similarity badge: r² of the two jumps with its grade (valid, borderline,
// invalid) in the grade's colour and icon; a tap unfolds what the grade means, with the title's
// info button and a hint. Without a value it shows "r² unavailable" and does not unfold. The
// fold state survives new values. Folding and the frame's colour move over 200 ms, ease in and
// out, on the clock.
class RSquaredIndicator : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds animationTime{200};

    RSquaredIndicator(std::optional<double> rSquared, Clock& clock, QWidget* parent = nullptr);

    void setValue(std::optional<double> rSquared);
    bool isExpanded() const { return expanded_; }
    // Unfolds only a badge with a value, at once (a tap unfolds it in motion).
    void setExpanded(bool expanded);
    // "r² = 0.972", or the unavailable text.
    QString valueText() const;
    QString qualityLabel() const;
    std::optional<RSquaredQuality> quality() const;
    // The Material name of the grade's icon ("check_circle", "warning", "cancel"), or
    // "info_outline" without a value.
    QString qualityIconName() const;
    // The frame's colour as drawn now (the grade's colour while at rest).
    QColor frameColor() const;
    InfoIconButton* infoButton() const { return info_; }
    ClockAnimation& foldAnimation() const { return *fold_; }
    ClockAnimation& frameAnimation() const { return *frame_; }
    QWidget* details() const { return details_; }
    // The standard ease-in-out curve of the motion.
    static QEasingCurve easeInOut();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuild();
    void applyFold(double shown);
    QColor gradeColor() const;

    std::optional<double> value_;
    bool expanded_ = false;
    QLabel* valueLabel_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QLabel* qualityIcon_ = nullptr;
    QLabel* foldLabel_ = nullptr;
    QWidget* details_ = nullptr;
    QLabel* description_ = nullptr;
    InfoIconButton* info_ = nullptr;
    ClockAnimation* fold_ = nullptr;
    ClockAnimation* frame_ = nullptr;
    QColor frameFrom_;
    QColor frameTo_;
};

}  // namespace vg
