/*
 * Paints the card and turns clicks on it into tapped(). The constructor fixes the scale, and with
 * it the widget's size; painting later measures its text insets and fonts by that same scale. The
 * strings come from title(), shiftText() and ratioText(), which read the shared swing record at
 * paint time, and the fading comes from contentOpacity(). A null swing is allowed: it paints
 * unfaded, with both metrics as 0.
 */
#include "results/golf_swing_result_card.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/golf_swing_result.h"
#include "widgets/app_theme.h"
#include "widgets/display_number.h"
#include "widgets/ov_box.h"

namespace vg {

namespace {

// An unknown key and a metric without a converted value both end as 0, so the callers handle no
// missing case.
double golfCardMetricValue(const GolfSwingResult& swing, std::string_view key) {
    const Metric* metric = swing.metricTable.metricByKey(key);
    if (!metric)
        return 0;
    return metric->convertedValue().value_or(0.0);
}

}  // namespace

// The scale stays between 1 and the cap. The inner max lifts a cap below 1, since std::clamp needs
// an upper bound no lower than its lower one. A text scale of 1.5 under a cap of 1.3 gives 1.3 and
// a card of 234 by 104; the default cap of 1 pins the scale to 1.
GolfSwingResultCard::GolfSwingResultCard(int swingNumber,
                                         std::shared_ptr<const GolfSwingResult> swing,
                                         Options options, QWidget* parent)
    : QWidget(parent),
      swing_(std::move(swing)),
      swingNumber_(swingNumber),
      options_(options),
      scale_(std::clamp(options.textScale.value_or(AppTheme::systemTextScale()), 1.0,
                        std::max(1.0, options.textScaleCap))) {
    setObjectName(QStringLiteral("golf_swing_card_%1").arg(swingNumber));
    setFixedSize(static_cast<int>(std::round(baseWidth * scale_)),
                 static_cast<int>(std::round(baseHeight * scale_)));
    setCursor(Qt::PointingHandCursor);
}

double GolfSwingResultCard::contentOpacity() const {
    return swing_ && swing_->isArchived ? archivedOpacity : 1.0;
}

QString GolfSwingResultCard::title() const {
    return QStringLiteral("Swing #%1").arg(swingNumber_);
}

QString GolfSwingResultCard::shiftText() const {
    const double value = swing_ ? golfCardMetricValue(*swing_, "peak_weight_shift") : 0.0;
    return displayNumber(value, 1) + QStringLiteral(" %");
}

QString GolfSwingResultCard::ratioText() const {
    const double value = swing_ ? golfCardMetricValue(*swing_, "tempo_ratio") : 0.0;
    return displayNumber(value, 2) + QStringLiteral(":1");
}

void GolfSwingResultCard::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the card cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

void GolfSwingResultCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(contentOpacity());
    const bool shadow = options_.selected || options_.withShadow;
    // The larger bottom inset leaves room for the shadow, which is drawn shifted down: an 80 high
    // card gets a box 74 high with it and 77 without.
    const QRectF box = QRectF(rect()).adjusted(2, 1, -2, shadow ? -5 : -2);
    if (shadow) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(OvBox::shadowColor));
        painter.drawRoundedRect(box.translated(0, OvBox::shadowOffset), 10, 10);
    }
    if (options_.selected) {
        painter.setPen(QPen(QColor::fromRgba(selectedBorder), selectedBorderWidth));
        painter.setBrush(QColor::fromRgba(selectedFill));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(OvBox::defaultColor));
    }
    painter.drawRoundedRect(box, 10, 10);

    const QRectF inner = box.adjusted(10 * scale_, 6 * scale_, -10 * scale_, -6 * scale_);
    // Title, shift and ratio get equal heights: at scale 1 without a shadow, 65 remain inside the
    // box, about 21.7 each.
    const double line = inner.height() / 3;
    painter.setPen(QColor::fromRgba(AppTheme::text));
    painter.setFont(AppTheme::font(static_cast<int>(std::lround(14 * scale_)), 600));
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), line),
                     Qt::AlignLeft | Qt::AlignVCenter, title());
    painter.setFont(AppTheme::font(static_cast<int>(std::lround(12 * scale_))));
    const QString labels[] = {QStringLiteral("Shift:"), QStringLiteral("Ratio:")};
    const QString values[] = {shiftText(), ratioText()};
    for (int row = 0; row < 2; ++row) {
        const QRectF cell(inner.left(), inner.top() + line * (row + 1), inner.width(), line);
        painter.setPen(QColor(255, 255, 255, 178));
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, labels[row]);
        painter.setPen(QColor::fromRgba(AppTheme::text));
        painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, values[row]);
    }
}

}  // namespace vg

#include "moc_golf_swing_result_card.cpp"
