#include "live_views/live_golf_swing_feedback_widget.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live/live_golf_swing_feedback_provider.h"
#include "live_views/live_jump_feedback_widget.h"
#include "widgets/app_theme.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/info_icon_button.h"
#include "widgets/ov_box.h"

namespace vg {

LiveGolfSwingFeedbackWidget::LiveGolfSwingFeedbackWidget(ForceDataContainer& container,
                                                         LiveGolfSwingFeedbackProvider& provider,
                                                         Clock& clock, QWidget* parent)
    : QWidget(parent), container_(container), provider_(provider) {
    setObjectName(QStringLiteral("live_golf_swing_feedback_widget"));
    panel_ = new OvBox(this);
    panel_->setObjectName(QStringLiteral("live_golf_feedback_panel"));
    label_ = new QLabel(panel_);
    label_->setObjectName(QStringLiteral("live_golf_feedback_label"));
    label_->setFixedWidth(labelWidth);
    label_->setFixedHeight(QFontMetrics(AppTheme::font(labelPixels)).height() + 2);
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                              .arg(QColor::fromRgba(AppTheme::text).name()));
    gauge_ = new JumpReadinessGauge(clock, panel_);
    gauge_->setObjectName(QStringLiteral("golf_readiness_gauge"));

    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(10, 6, 10, 6 + panel_->contentsMargins().bottom());
    column->setSpacing(4);
    column->addWidget(label_, 0, Qt::AlignHCenter);
    column->addWidget(gauge_, 0, Qt::AlignHCenter);

    info_ = new InfoIconButton(QString(), clock, QStringLiteral("info_outline"), 18,
                               QColor::fromRgba(LiveJumpFeedbackWidget::infoColor), 24, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(panel_);
    row->addWidget(info_, 0, Qt::AlignVCenter);

    opacity_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacity_);

    connect(&provider_, &LiveGolfSwingFeedbackProvider::changed, this,
            &LiveGolfSwingFeedbackWidget::rebuild);
    connect(&container_, &ForceDataContainer::changed, this, &LiveGolfSwingFeedbackWidget::rebuild);
    connect(&container_, &ForceDataContainer::loggingChangedStream, this,
            &LiveGolfSwingFeedbackWidget::rebuild);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &LiveGolfSwingFeedbackWidget::rebuild);
    }
    rebuild();
}

QString LiveGolfSwingFeedbackWidget::getInstructionString(LiveJumpFeedback feedback) {
    const auto texts = AppLocalizations::of();
    switch (feedback) {
        case LiveJumpFeedback::belowWeightThreshold:
            return QString::fromStdString(texts->golfSwingStepOn());
        case LiveJumpFeedback::unstable:
            return QString::fromStdString(texts->golfSwingStandStill());
        case LiveJumpFeedback::readyForJump:
            return QString::fromStdString(texts->golfSwingReady());
        default:
            return {};
    }
}

QString LiveGolfSwingFeedbackWidget::instruction() const {
    return label_->text();
}

double LiveGolfSwingFeedbackWidget::rowOpacity() const {
    return opacity_->opacity();
}

void LiveGolfSwingFeedbackWidget::rebuild() {
    const QString instruction = getInstructionString(provider_.feedback());
    if (instruction != label_->text()) {
        label_->setText(instruction);
        fitLabel();
    }
    const QString tooltip =
        QString::fromStdString(AppLocalizations::of()->golfSwingFeedbackTooltip());
    if (tooltip != info_->tooltip()->message())
        info_->tooltip()->setMessage(tooltip);
    gauge_->setPercentage(provider_.stablePercentage());
    const double opacity = container_.isLogging() ? 1.0 : 0.5;
    if (opacity != opacity_->opacity())
        opacity_->setOpacity(opacity);
}

void LiveGolfSwingFeedbackWidget::fitLabel() {
    int pixels = labelPixels;
    QFont font = AppTheme::font(pixels);
    while (pixels > 8 && QFontMetrics(font).horizontalAdvance(label_->text()) > labelWidth)
        font.setPixelSize(--pixels);
    label_->setFont(font);
}

}  // namespace vg
