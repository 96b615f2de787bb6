/*
 * Shows a signal strength as filled and empty bars. RssiIndicator turns the reading into a count
 * with barsFor(), and SignalBarsPainter repaints only if that count differs from the one it holds.
 */
#include "shell/rssi_indicator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vg {

SignalBarsPainter::SignalBarsPainter(int count, QWidget* parent) : QWidget(parent), count_(count) {
    setObjectName(QStringLiteral("signal_bars"));
    setFixedSize(RssiIndicator::barsSize);
}

void SignalBarsPainter::setCount(int count) {
    if (count == count_)
        return;
    count_ = count;
    update();
}

// At 16 x 12 a bar is 16 / 4 - 1 = 3 wide, so bar 2 starts at x = 8, is 9 tall and has its top at
// y = 3.
QRectF SignalBarsPainter::barRect(int index) const {
    const double barWidth = width() / 4.0 - 1.0;
    const double barHeight = (height() / 4.0) * (index + 1);
    return {index * (barWidth + 1.0), height() - barHeight, barWidth, barHeight};
}

void SignalBarsPainter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(QColor::fromRgba(i < count_ ? filledColor : emptyColor));
        painter.drawRoundedRect(barRect(i), 1, 1);
    }
}

RssiIndicator::RssiIndicator(int rssi, QWidget* parent)
    : QWidget(parent), bars_(new SignalBarsPainter(barsFor(rssi))) {
    setObjectName(QStringLiteral("rssi_indicator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bars_);
}

// The limits are tested from strongest to weakest and the first match wins: -60 fails -55, passes
// -65 and gives 3.
int RssiIndicator::barsFor(int rssi) {
    if (rssi >= -55)
        return 4;
    if (rssi >= -65)
        return 3;
    if (rssi >= -75)
        return 2;
    if (rssi >= -80)
        return 1;
    return 0;
}

void RssiIndicator::setRssi(int rssi) {
    bars_->setCount(barsFor(rssi));
}

}  // namespace vg

#include "moc_rssi_indicator.cpp"
