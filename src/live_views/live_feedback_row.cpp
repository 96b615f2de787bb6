#include "live_views/live_feedback_row.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "device/force_data_container.h"
#include "l10n/localization_scope.h"
#include "live_views/live_jump_feedback_widget.h"
#include "widgets/app_theme.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/info_icon_button.h"
#include "widgets/ov_box.h"

namespace vg {

LiveFeedbackRow::LiveFeedbackRow(ForceDataContainer& container, Clock& clock,
                                 const QString& namePrefix, QWidget* parent)
    : QWidget(parent), container_(container) {
    panel_ = new OvBox(this);
    panel_->setObjectName(namePrefix + QStringLiteral("_panel"));
    label_ = new QLabel(panel_);
    label_->setObjectName(namePrefix + QStringLiteral("_label"));
    label_->setFixedWidth(labelWidth);
    // The height of the full-size text, also while the label is empty or shrunk.
    label_->setFixedHeight(QFontMetrics(AppTheme::font(labelPixels)).height() + 2);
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

    connect(&container_, &ForceDataContainer::changed, this, [this] { refresh(); });
    connect(&container_, &ForceDataContainer::loggingChangedStream, this, [this] { refresh(); });
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                [this] { refresh(); });
    }
}

QString LiveFeedbackRow::instruction() const {
    return label_->text();
}

double LiveFeedbackRow::rowOpacity() const {
    return opacity_->opacity();
}

void LiveFeedbackRow::showFeedback(const QString& instruction, const QString& tooltip,
                                   double percentage) {
    if (instruction != label_->text()) {
        label_->setText(instruction);
        fitLabel();
    }
    if (tooltip != info_->tooltip()->message())
        info_->tooltip()->setMessage(tooltip);
    gauge_->setPercentage(percentage);
    const double opacity = container_.isLogging() ? 1.0 : 0.5;
    if (opacity != opacity_->opacity())
        opacity_->setOpacity(opacity);
}

void LiveFeedbackRow::fitLabel() {
    // 16-pixel text, scaled down until it fits the label's width.
    int pixels = labelPixels;
    QFont font = AppTheme::font(pixels);
    while (pixels > 8 && QFontMetrics(font).horizontalAdvance(label_->text()) > labelWidth)
        font.setPixelSize(--pixels);
    label_->setFont(font);
    // The height of the full-size text, also while the label is empty or shrunk, and as tall
    // as the text is laid out: a script drawn from a fallback font (Thai) stands taller than
    // the theme font's own line. The row only grows, so it does not jump from one
    // instruction to the next.
    const QFontMetrics full(AppTheme::font(labelPixels));
    const int height = std::max(
        full.height(), full.boundingRect(QRect(), Qt::AlignCenter, label_->text()).height());
    if (height + 2 > label_->height())
        label_->setFixedHeight(height + 2);
}

}  // namespace vg

#include "moc_live_feedback_row.cpp"
