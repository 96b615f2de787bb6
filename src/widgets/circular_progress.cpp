/*
 * Paints a ring whose angle comes from the time elapsed since it was shown, not from a count of
 * frames, so late repaints do not slow the turning. showEvent() sets the start time and starts the
 * repaint timer, and hideEvent() stops it.
 */
#include "widgets/circular_progress.h"

#include <QPainter>

namespace vg {

CircularProgress::CircularProgress(Clock& clock, int size, QColor color, QWidget* parent)
    : QWidget(parent), clock_(clock), color_(color), stroke_(size / 9.0), timer_(clock, frame) {
    setObjectName(QStringLiteral("circular_progress"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CircularProgress::setStroke(qreal stroke) {
    stroke_ = stroke;
    update();
}

qreal CircularProgress::angle() const {
    // The remainder drops whole turns: 1250 ms leaves 250, which is 90 degrees.
    const auto turned = (clock_.steadyTime() - startedAt_).count() % turnTime.count();
    return 360.0 * static_cast<qreal>(turned) / static_cast<qreal>(turnTime.count());
}

void CircularProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color_, stroke_, Qt::SolidLine, Qt::RoundCap));
    // The pen is centred on its path, so half the stroke would be cut off without this inset.
    const qreal inset = stroke_ / 2;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Clockwise from the top, turning clockwise.
    painter.drawArc(ring, static_cast<int>((90 - angle()) * 16), -270 * 16);
}

void CircularProgress::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startedAt_ = clock_.steadyTime();
    timer_.start([this] { update(); });
}

void CircularProgress::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

}  // namespace vg

#include "moc_circular_progress.cpp"
