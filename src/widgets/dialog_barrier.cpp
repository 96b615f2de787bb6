/*
 * Lays a dimming layer over a window and keeps mouse, Escape and Tab input within the dialog on
 * it. Two animations drive the entrance: one repaints the layer with a growing alpha, the other
 * shifts the layout margins so that the content rises. An event filter on the window keeps the
 * layer at the window's size. Dismissal is only requested by signal; closing the dialog is left to
 * whoever listens.
 */
#include "widgets/dialog_barrier.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "widgets/clock_animation.h"

namespace vg {

namespace {

bool takesTabFocus(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

}  // namespace

DialogBarrier::DialogBarrier(QWidget* window, QWidget* content, bool dismissible, QMargins insets,
                             Clock& clock, DialogEntrance entrance)
    : QWidget(window),
      content_(content),
      dismissible_(dismissible),
      insets_(insets),
      fade_(new ClockAnimation(
          clock, [this](double) { update(); }, this)),
      inset_(new ClockAnimation(
          clock, [this](double value) { applyRise(value); }, this)) {
    setObjectName(QStringLiteral("dialog_barrier"));
    // Mouse events that the barrier does not accept stop here instead of travelling on to the
    // window.
    setAttribute(Qt::WA_NoMousePropagation);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(insets);
    // The layout makes the content a child of the barrier, which ties their lifetimes. The
    // alignment keeps the content from being stretched over the cell.
    layout->addWidget(content, 0, 0, Qt::AlignCenter);
    setGeometry(window->rect());
    // No layout of the window manages the barrier, so it has to watch for resizes itself.
    window->installEventFilter(this);
    // Both run from 0 (entering) to 1 (in place); a zero duration starts in place.
    fade_->setValue(entrance.barrierFade.count() > 0 ? 0.0 : 1.0);
    fade_->animateTo(1.0, entrance.barrierFade, QEasingCurve::InOutQuad);
    inset_->setValue(entrance.inset.count() > 0 ? 0.0 : 1.0);
    inset_->animateTo(1.0, entrance.inset, QEasingCurve::OutCubic);
}

bool DialogBarrier::isEntering() const {
    return fade_->isRunning() || inset_->isRunning();
}

// Only the alpha is scaled: 0x8A is 138 of 255, so halfway through the fade the barrier paints
// with about 69.
QColor DialogBarrier::currentColor() const {
    QColor color = QColor::fromRgba(barrierColor);
    color.setAlphaF(color.alphaF() * static_cast<float>(fade_->value()));
    return color;
}

// Counts down from the full rise to 0: at a progress of 0.25 it is 16 * 0.75 = 12 pixels.
int DialogBarrier::currentRise() const {
    return static_cast<int>(std::lround(insetRise * (1.0 - inset_->value())));
}

void DialogBarrier::applyRise(double) {
    // The content's cell moves down by the rise; the total margin, and so the room the
    // content is given, stays the same.
    const int rise = currentRise();
    // With the default insets and a rise of 16, top and bottom go from 24 and 24 to 40 and 8,
    // still 48 together.
    if (QLayout* grid = layout())
        grid->setContentsMargins(insets_.left(), insets_.top() + rise, insets_.right(),
                                 insets_.bottom() - rise);
}

bool DialogBarrier::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void DialogBarrier::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), currentColor());
}

void DialogBarrier::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A press that the content leaves unaccepted arrives here too, so the position decides. Both
    // it and the content's geometry are in the barrier's coordinates.
    if (dismissible_ && !content_->geometry().contains(event->position().toPoint())) {
        emit dismissRequested();
    }
}

void DialogBarrier::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape is used up even when the dialog may not be dismissed, so it does not reach the
        // window.
        event->accept();
        if (dismissible_) {
            emit dismissRequested();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

// A focused child passes the Tab request up through its parents, and this override ends that
// climb. The focus chain is a ring through the whole window, so the walk skips widgets outside the
// dialog and stops once it is back at its start.
bool DialogBarrier::focusNextPrevChild(bool next) {
    QWidget* start = QApplication::focusWidget();
    if (start == nullptr || !isAncestorOf(start)) {
        // With the focus outside the dialog, or nowhere, the search begins at the barrier's own
        // place in the chain.
        start = this;
    }
    for (QWidget* w = next ? start->nextInFocusChain() : start->previousInFocusChain(); w != start;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isAncestorOf(w) && takesTabFocus(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;  // nothing else to focus: the focus stays in the dialog
}

}  // namespace vg

#include "moc_dialog_barrier.cpp"
