/*
 * Shows how ready an athlete is to jump, as an instruction with a percentage and as a coloured
 * bar. The row reads text and percentage anew from its provider on each change signal and passes
 * them to its base class. The gauge keeps two values apart: the percentage, which sets the colour
 * at once, and an animated length, which follows it and repaints the bar at its steps.
 */
#include "live_views/live_jump_feedback_widget.h"

#include <QPainter>
#include <algorithm>
#include <array>

#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "live/live_jump_feedback_provider.h"
#include "widgets/clock_animation.h"

namespace vg {

namespace {

// CSS's "ease": a quick start that slows into the end.
QEasingCurve ease() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

}  // namespace

// --- the gauge ---

JumpReadinessGauge::JumpReadinessGauge(Clock& clock, QWidget* parent)
    : QWidget(parent),
      length_(new ClockAnimation(
          clock, [this](double) { update(); }, this)) {
    setObjectName(QStringLiteral("jump_readiness_gauge"));
    setFixedSize(gaugeWidth, thickness);
    length_->setValue(minimumLength);
}

void JumpReadinessGauge::setPercentage(double percentage) {
    percentage_ = std::clamp(percentage, 0.0, 100.0);
    const double length = std::max(percentage_, minimumLength);
    // A new animation starts only for a new target: 3 and 8 are both raised to length 10, so going
    // from one to the other moves nothing.
    if (length != length_->target())
        length_->animateTo(length, animationTime, ease());
    // Repaints even when no animation starts: from 5 to 10 the length stays 10, but the colour
    // moves up a step.
    update();
}

double JumpReadinessGauge::shownLength() const {
    return length_->value();
}

double JumpReadinessGauge::targetLength() const {
    return length_->target();
}

QRgb JumpReadinessGauge::colorFor(double percentage) {
    struct Step {
        double from;
        QRgb color;
    };
    static constexpr std::array<Step, 8> steps{{{99, 0xFF8AF28E},
                                                {90, 0xFF97E48C},
                                                {80, 0xFFA4D58A},
                                                {70, 0xFFB1C788},
                                                {55, 0xFFBDB886},
                                                {40, 0xFFCAAA84},
                                                {25, 0xFFD79B82},
                                                {10, 0xFFE48D80}}};
    // The steps must stay sorted from high to low, as the first match wins: 72 fails 99, 90 and 80
    // and takes the colour of 70. Below 10 nothing matches.
    for (const Step& step : steps) {
        if (percentage >= step.from)
            return step.color;
    }
    return 0xFFF07E7E;
}

void JumpReadinessGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colorFor(percentage_)));
    // Per cent to pixels: 50 gives 100 of the 200 pixels. The minimum of 10 gives 20, less than
    // the thickness of 25, so it is drawn as a circle.
    const double length = std::clamp(shownLength(), 0.0, 100.0) / 100.0 * width();
    const double radius = height() / 2.0;
    // Both ends rounded: a bar shorter than its thickness is a circle at the start.
    painter.drawRoundedRect(QRectF(0, 0, std::max(length, 2 * radius), height()), radius, radius);
}

// --- the row ---

LiveJumpFeedbackWidget::LiveJumpFeedbackWidget(ForceDataContainer& container,
                                               LiveJumpFeedbackProvider& provider, Clock& clock,
                                               QWidget* parent)
    : LiveFeedbackRow(container, clock, QStringLiteral("live_jump_feedback"), parent),
      provider_(provider) {
    setObjectName(QStringLiteral("live_jump_feedback_widget"));
    connect(&provider_, &LiveJumpFeedbackProvider::changed, this, &LiveJumpFeedbackWidget::refresh);
    // The signal reports only later changes, so the present state is fetched here.
    refresh();
}

void LiveJumpFeedbackWidget::refresh() {
    showFeedback(QString::fromStdString(LiveJumpFeedbackPresentation::instructionString(
                     provider_.feedback(), *CloudModelsLocalizations::of())),
                 QString::fromStdString(AppLocalizations::of()->jumpFeedbackTooltip()),
                 provider_.stablePercentage());
}

}  // namespace vg

#include "moc_live_jump_feedback_widget.cpp"
