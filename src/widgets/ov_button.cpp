/*
 * Draws a fixed-size action button whose whole state follows from whether it holds an action.
 * Setting the action updates the enabled state, the shadow and the fill together, and a click runs
 * the action held at that moment. The label is shrunk to fit unless the button has been widened
 * for it.
 */
#include "widgets/ov_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "widgets/fitted_text.h"
#include "widgets/ov_box_decoration.h"
#include "widgets/typeface.h"

namespace vg {

namespace {

// The space kept free on either side of the label.
constexpr int labelMargin = 8;

}  // namespace

OvButton::Metrics OvButton::metrics(bool small) {
    return small ? Metrics{110, 35, 10, 13, QFont::DemiBold}
                 : Metrics{150, 55, 15, 15, QFont::Bold};
}

OvButton::OvButton(const QString& label, std::function<void()> action, bool small, QWidget* parent)
    : QAbstractButton(parent), metrics_(metrics(small)) {
    setText(label);
    setFixedSize(metrics_.width, metrics_.height);
    setFont(Typeface::font(metrics_.labelPixels, metrics_.weight));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Copied: the action may replace itself.
        if (auto action = action_)
            action();
    });
    // Goes through the setter so that the enabled state and the shadow match the action from the
    // start.
    setAction(std::move(action));
}

void OvButton::setAction(std::function<void()> action) {
    // Stored first, because hasAction(), elevation() and background() all read it.
    action_ = std::move(action);
    setEnabled(hasAction());
    applyElevation(*this, elevation());
    update();
}

QColor OvButton::background() const {
    return QColor::fromRgba(hasAction() ? color : disabledColor);
}

QRect OvButton::labelRect() const {
    return rect().adjusted(labelMargin, 0, -labelMargin, 0);
}

QFont OvButton::labelFont() const {
    return fontToFit(font(), text(), labelRect().width());
}

void OvButton::widenToLabel() {
    // Rounded up, since a box even a fraction too narrow would shrink the label again. A label
    // 100.2 wide needs 101 + 16 = 117 pixels, so a small button grows from 110 to 117.
    const auto label = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    const int needed = label + 2 * labelMargin;
    setFixedWidth(std::max(width(), needed));
}

void OvButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), metrics_.radius, metrics_.radius);
    QColor fill = background();
    // A factor of 110 makes the fill about a tenth darker while the button is held down.
    if (isDown())
        fill = fill.darker(110);
    painter.fillPath(shape, fill);
    painter.setPen(Qt::white);
    drawFittedText(painter, labelRect(), text(), font(), Qt::AlignCenter);
}

}  // namespace vg

#include "moc_ov_button.cpp"
