/*
 * Keeps the full text apart from the text on screen and derives the second from the first. The cut
 * is made anew whenever the text, the width, the font or the style changes. The size hint is
 * measured on the full text, so a label that was cut can grow back when there is room.
 */
#include "widgets/elided_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <cmath>

namespace vg {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), fullText_(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    elide();
}

void ElidedLabel::setFullText(const QString& text) {
    fullText_ = text;
    elide();
    // The size hint depends on the full text, so the layout must ask again even if the cut text on
    // screen stays the same.
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    // Rounded up: the cut measures the text in fractions of a pixel.
    const int width =
        static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(fullText_)));
    return {width + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

// A minimum width of 0 lets a layout squeeze the label below its text.
QSize ElidedLabel::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide() {
    const QString shown =
        fontMetrics().elidedText(fullText_, Qt::ElideRight, contentsRect().width());
    // Setting an unchanged text would only trigger needless layout work on each resize.
    if (shown != text())
        setText(shown);
    // A cut text stays readable: the pointer on the label shows it whole.
    const bool mine = toolTip().isEmpty() || toolTip() == ownToolTip_;
    if (!mine)
        return;
    // Becomes empty once the whole text fits, which removes the label's earlier tooltip.
    ownToolTip_ = shown != fullText_ ? fullText_ : QString();
    if (toolTip() != ownToolTip_)
        setToolTip(ownToolTip_);
}

}  // namespace vg

#include "moc_elided_label.cpp"
