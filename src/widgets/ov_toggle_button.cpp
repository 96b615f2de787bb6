/*
 * Draws the segments of a toggle group and the rounded strip behind them. A tap just runs the
 * segment's action; the look changes when the owner calls setSelected(), and neither class
 * deselects the other segments. The group paints its background first, and the segments draw over
 * it as its children.
 */
#include "widgets/ov_toggle_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "widgets/typeface.h"

namespace vg {

OvToggleButton::OvToggleButton(const QString& label, bool selected, std::function<void()> onTap,
                               QWidget* parent)
    : QAbstractButton(parent), selected_(selected), onTap_(std::move(onTap)) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The local copy keeps the function alive while it runs, even if the call destroys this
        // button. An empty action is skipped.
        if (auto tap = onTap_)
            tap();
    });
}

void OvToggleButton::setSelected(bool selected) {
    selected_ = selected;
    updateGeometry();
    update();
}

QFont OvToggleButton::labelFont() const {
    return Typeface::font(Typeface::headlineMedium, selected_ ? QFont::Bold : QFont::Normal);
}

QColor OvToggleButton::labelColor() const {
    if (selected_)
        return Qt::black;
    QColor dimmed = Qt::white;
    dimmed.setAlphaF(0.7);
    return dimmed;
}

QSize OvToggleButton::sizeHint() const {
    // Measured in bold so that selecting a segment does not change its width.
    const QFontMetrics metrics(Typeface::font(Typeface::headlineMedium, QFont::Bold));
    // Leaves 12 pixels on either side of the label and 8 above and below: a label 40 wide gives a
    // segment 64 wide.
    return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 16};
}

void OvToggleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An unselected segment paints no fill, so the group's strip shows through.
    if (selected_) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, Qt::white);
    }
    painter.setPen(labelColor());
    painter.setFont(labelFont());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

OvToggleButtonGroup::OvToggleButtonGroup(const std::vector<OvToggleButton*>& buttons,
                                         QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Without gaps or margins the segments cover the whole strip, and with the same radius an end
    // segment's outer corners line up with it.
    row->setSpacing(0);
    // Adding a button to the row makes it a child of the group, which then owns it.
    for (OvToggleButton* button : buttons)
        row->addWidget(button);
    // Keeps a surrounding layout from stretching the group beyond the width of its segments.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OvToggleButtonGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), OvToggleButton::radius, OvToggleButton::radius);
    painter.fillPath(shape, QColor::fromRgba(background));
}

}  // namespace vg

#include "moc_ov_toggle_button.cpp"
