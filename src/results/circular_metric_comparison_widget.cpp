/*
 * Paints a small card that compares one metric of two jumps: a ring split by their shares with a
 * percentage in its middle, and beside it the name and both values with their unit. The
 * constructor stores the inputs, and the getters derive texts, colours and the share from them at
 * each call through the shared comparison rules. paintEvent uses those same getters, so what they
 * return is what the card shows. The decimals go into the percentage, its tint, the share and the
 * value texts alike, which keeps these on one precision.
 */
#include "results/circular_metric_comparison_widget.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "results/jump_comparison_rules.h"

namespace vg {

CircularMetricComparisonWidget::CircularMetricComparisonWidget(
    QString name, std::optional<double> first, std::optional<double> second, QString unit,
    int decimals, Stance firstStance, Stance secondStance, QWidget* parent)
    : QWidget(parent),
      name_(std::move(name)),
      first_(first),
      second_(second),
      unit_(std::move(unit)),
      // A definition's decimals, kept to what a fixed-point text can hold.
      decimals_(std::clamp(decimals, 0, 20)),
      firstStance_(firstStance),
      secondStance_(secondStance) {
    setObjectName(QStringLiteral("metric_donut_card"));
    // The height fits the fixed coordinates in paintEvent: a 70 px donut with 10 px above and
    // below. Change them together.
    setFixedSize(cardWidth, 90);
}

QColor CircularMetricComparisonWidget::jump1Color() const {
    return comparisonColor(firstStance_, secondStance_, true);
}

QColor CircularMetricComparisonWidget::jump2Color() const {
    return comparisonColor(firstStance_, secondStance_, false);
}

QString CircularMetricComparisonWidget::percentText() const {
    return donutPercentText(first_, second_, decimals_);
}

QString CircularMetricComparisonWidget::firstText() const {
    return donutValueText(first_, decimals_);
}

QString CircularMetricComparisonWidget::secondText() const {
    return donutValueText(second_, decimals_);
}

// The percentage takes the same colour as the arc and value row of the jump the rules pick;
// without a value it leaves the switch and ends in grey.
QColor CircularMetricComparisonWidget::percentColor() const {
    switch (donutPercentTint(first_, second_, decimals_)) {
        case DonutPercentTint::firstResult:
            return jump1Color();
        case DonutPercentTint::secondResult:
            return jump2Color();
        case DonutPercentTint::noValue:
            break;
    }
    return QColor::fromRgba(kComparisonGrey);
}

std::optional<double> CircularMetricComparisonWidget::share() const {
    return donutShare(first_, second_, decimals_);
}

void CircularMetricComparisonWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(0x2B3744));
    painter.drawRoundedRect(rect(), 10, 10);

    // The ring: the first colour counter-clockwise from 12 o'clock over its share, the
    // second clockwise over the rest.
    const QRectF donut(10, 10, 70, 70);
    // The 4 is half the 8 px pen: a radius of 31 puts the outer edge of the stroke at 35, exactly
    // on the donut's bounds.
    const double radius = donut.width() / 2 - 4;
    const QRectF ring(donut.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    QColor background = QColor::fromRgba(kComparisonGrey);
    background.setAlphaF(0.2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(background, 8, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ring);
    // A pair with a missing value has no shares: only the background ring.
    if (const std::optional<double> shared = share()) {
        // Qt counts arc angles in sixteenths of a degree, 5760 to the circle. A share of 0.25
        // gives 1440, a quarter turn, and the second arc takes the remaining 4320, so truncation
        // here leaves no gap between them.
        const int firstSpan = static_cast<int>(*shared * 360 * 16);
        painter.setPen(QPen(jump1Color(), 8, Qt::SolidLine, Qt::FlatCap));
        // At a share of 0 the first arc is skipped and the second closes the ring; at 1 it is the
        // other way round.
        if (firstSpan > 0)
            painter.drawArc(ring, 90 * 16, firstSpan);
        painter.setPen(QPen(jump2Color(), 8, Qt::SolidLine, Qt::FlatCap));
        if (360 * 16 - firstSpan > 0)
            painter.drawArc(ring, 90 * 16, -(360 * 16 - firstSpan));
    }

    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(12);
    painter.setFont(bold);
    painter.setPen(percentColor());
    painter.drawText(donut, Qt::AlignCenter, percentText());

    // Starts 10 px right of the donut and ends 8 px before the card's edge.
    const QRect text(90, 10, width() - 98, 70);
    QFont nameFont = font();
    nameFont.setPixelSize(13);
    nameFont.setBold(true);
    // Measured at the starting 13 px and not updated when nameFont shrinks, which is why the loop
    // also builds new metrics for each size. It stops at 8 px, and a name still too wide is elided
    // when drawn.
    const QFontMetrics nameMetrics(nameFont);
    // Shrink the name until it fits one line.
    while (nameFont.pixelSize() > 8 && nameMetrics.horizontalAdvance(name_) > text.width() &&
           QFontMetrics(nameFont).horizontalAdvance(name_) > text.width())
        nameFont.setPixelSize(nameFont.pixelSize() - 1);
    painter.setFont(nameFont);
    painter.setPen(QColor::fromRgb(0xF5F5F5));
    painter.drawText(QRect(text.left(), text.top(), text.width(), 22), Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(name_, Qt::ElideRight, text.width()));
    QFont valueFont = font();
    valueFont.setPixelSize(15);
    valueFont.setBold(true);
    QFont unitFont = font();
    unitFont.setPixelSize(12);
    // Draws one value line: the number in the jump's colour, then the unit in grey.
    const auto valueRow = [&](int top, const std::optional<double>& value, const QString& number,
                              const QColor& color) {
        painter.setFont(valueFont);
        painter.setPen(color);
        painter.drawText(QRect(text.left(), top, text.width(), 22), Qt::AlignVCenter, number);
        // A missing value is a bare "—", as the table writes it: no unit of a number not there.
        if (!value)
            return;
        // The width of the number and one space in the larger value font, so the unit starts right
        // behind it and is elided to what remains of the line.
        const int used = QFontMetrics(valueFont).horizontalAdvance(number + QLatin1Char(' '));
        painter.setFont(unitFont);
        painter.setPen(QColor::fromRgba(kComparisonGrey));
        painter.drawText(
            QRect(text.left() + used, top, text.width() - used, 22), Qt::AlignVCenter,
            QFontMetrics(unitFont).elidedText(unit_, Qt::ElideRight, text.width() - used));
    };
    // Each line is 22 px high: the name covers 10 to 32, the first value 34 to 56 and the second
    // 56 to 78, inside the card's 90.
    valueRow(text.top() + 24, first_, firstText(), jump1Color());
    valueRow(text.top() + 46, second_, secondText(), jump2Color());
}

}  // namespace vg

#include "moc_circular_metric_comparison_widget.cpp"
