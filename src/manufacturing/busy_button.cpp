/*
 * Switches a push button between an idle text and a busy text with a turning arc as its icon.
 * setBusy() starts or stops an endless animation, and each of its values makes showSpinner() paint
 * a new icon.
 */
#include "manufacturing/busy_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QVariantAnimation>
#include <algorithm>

namespace vg {

namespace {
constexpr int kSpinnerPixels = 14;
constexpr int kTurnMilliseconds = 900;
}  // namespace

BusyButton::BusyButton(QString idleText, QString busyText, QWidget* parent)
    : QPushButton(parent),
      idleText_(std::move(idleText)),
      busyText_(std::move(busyText)),
      turning_(new QVariantAnimation(this)) {
    turning_->setStartValue(0.0);
    turning_->setEndValue(360.0);
    turning_->setDuration(kTurnMilliseconds);
    // A loop count of -1 repeats until stop(); 360 degrees looks the same as 0, so the restart
    // does not show.
    turning_->setLoopCount(-1);
    connect(turning_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& angle) { showSpinner(angle.toReal()); });
    setIconSize(QSize(kSpinnerPixels, kSpinnerPixels));
    updateText();
}

void BusyButton::setIdleText(const QString& text) {
    idleText_ = text;
    updateText();
}

void BusyButton::setBusy(bool busy) {
    // Without this check a repeated setBusy(true) would throw the spinner back to angle 0.
    if (busy == busy_) {
        return;
    }
    busy_ = busy;
    if (busy_) {
        showSpinner(0);
        turning_->start();
    } else {
        turning_->stop();
        setIcon(QIcon());
    }
    updateText();
}

QSize BusyButton::sizeHint() const {
    QSize hint = QPushButton::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const int idle = metrics.horizontalAdvance(idleText_);
    // The spinner and the gap Qt leaves between icon and text.
    const int busy = metrics.horizontalAdvance(busyText_) + iconSize().width() + 4;
    // The base hint holds the current content, so only the difference to the wider one is added.
    // With an idle text of 40 and a busy text of 70 + 14 + 4 = 88, the idle button gains 48 and
    // the busy one 0.
    hint.rwidth() += std::max(idle, busy) - (busy_ ? busy : idle);
    return hint;
}

void BusyButton::updateText() {
    setText(busy_ ? busyText_ : idleText_);
}

void BusyButton::showSpinner(qreal angle) {
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels, 28 x 28 at a ratio of 2, while the painter goes on
    // working in 14 x 14 logical units.
    QPixmap picture(QSize(kSpinnerPixels, kSpinnerPixels) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(spinnerColor_, 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The inset of 2 leaves room for the pen, which reaches 1 beyond the ring. Qt counts angles
    // counter-clockwise, so the negated start angle turns the arc clockwise: 90 becomes -1440.
    const QRectF ring(2, 2, kSpinnerPixels - 4, kSpinnerPixels - 4);
    // Three quarters of a ring, turned by the angle (Qt counts in sixteenths of a degree).
    painter.drawArc(ring, static_cast<int>(-angle * 16), 270 * 16);
    painter.end();
    setIcon(QIcon(picture));
}

}  // namespace vg

#include "moc_busy_button.cpp"
