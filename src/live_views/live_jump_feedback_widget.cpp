#include "live_views/live_jump_feedback_widget.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "l10n/localization_scope.h"
#include "live/live_jump_feedback_provider.h"
#include "live_views/clock_animation.h"
#include "widgets/app_theme.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/info_icon_button.h"
#include "widgets/ov_box.h"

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
    if (length != length_->target())
        length_->animateTo(length, animationTime, ease());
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
    const double length = std::clamp(shownLength(), 0.0, 100.0) / 100.0 * width();
    const double radius = height() / 2.0;
    // Both ends rounded: a bar shorter than its thickness is a circle at the start.
    painter.drawRoundedRect(QRectF(0, 0, std::max(length, 2 * radius), height()), radius, radius);
}

// --- the row ---

LiveJumpFeedbackWidget::LiveJumpFeedbackWidget(ForceDataContainer& container,
                                               LiveJumpFeedbackProvider& provider, Clock& clock,
                                               QWidget* parent)
    : QWidget(parent), container_(container), provider_(provider) {
    setObjectName(QStringLiteral("live_jump_feedback_widget"));
    panel_ = new OvBox(this);
    panel_->setObjectName(QStringLiteral("live_jump_feedback_panel"));
    label_ = new QLabel(panel_);
    label_->setObjectName(QStringLiteral("live_jump_feedback_label"));
    label_->setFixedWidth(labelWidth);
    // The height of the full-size text, also while the label is empty or shrunk.
    QFont full(QString::fromLatin1(AppTheme::fontFamily));
    full.setPixelSize(labelPixels);
    label_->setFixedHeight(QFontMetrics(full).height() + 2);
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                              .arg(QColor::fromRgba(labelColor).name()));
    gauge_ = new JumpReadinessGauge(clock, panel_);

    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(10, 6, 10, 6 + panel_->contentsMargins().bottom());
    column->setSpacing(4);
    column->addWidget(label_, 0, Qt::AlignHCenter);
    column->addWidget(gauge_, 0, Qt::AlignHCenter);

    info_ = new InfoIconButton(QString(), clock, QStringLiteral("info_outline"), infoSize,
                               QColor::fromRgba(infoColor), infoSize + 6, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(panel_);
    row->addWidget(info_, 0, Qt::AlignVCenter);

    opacity_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacity_);

    connect(&provider_, &LiveJumpFeedbackProvider::changed, this, &LiveJumpFeedbackWidget::rebuild);
    connect(&container_, &ForceDataContainer::changed, this, &LiveJumpFeedbackWidget::rebuild);
    connect(&container_, &ForceDataContainer::loggingChangedStream, this,
            &LiveJumpFeedbackWidget::rebuild);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &LiveJumpFeedbackWidget::rebuild);
    }
    rebuild();
}

QString LiveJumpFeedbackWidget::instruction() const {
    return label_->text();
}

double LiveJumpFeedbackWidget::rowOpacity() const {
    return opacity_->opacity();
}

void LiveJumpFeedbackWidget::rebuild() {
    const QString instruction =
        QString::fromStdString(LiveJumpFeedbackPresentation::instructionString(
            provider_.feedback(), *CloudModelsLocalizations::of()));
    if (instruction != label_->text()) {
        label_->setText(instruction);
        fitLabel();
    }
    const QString tooltip = QString::fromStdString(AppLocalizations::of()->jumpFeedbackTooltip());
    if (tooltip != info_->tooltip()->message())
        info_->tooltip()->setMessage(tooltip);
    gauge_->setPercentage(provider_.stablePercentage());
    const double opacity = container_.isLogging() ? 1.0 : 0.5;
    if (opacity != opacity_->opacity())
        opacity_->setOpacity(opacity);
}

void LiveJumpFeedbackWidget::fitLabel() {
    // 16-pixel text, scaled down until it fits the label's width.
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    int pixels = labelPixels;
    font.setPixelSize(pixels);
    while (pixels > 8 && QFontMetrics(font).horizontalAdvance(label_->text()) > labelWidth) {
        font.setPixelSize(--pixels);
    }
    label_->setFont(font);
}

}  // namespace vg
