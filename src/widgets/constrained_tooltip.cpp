/*
 * Wraps a child widget and shows a message beside it in a separate top-level label. The event
 * filter turns the child's enter, leave and press events into delayed actions, which all pass
 * through schedule(), where the newest request replaces those still waiting. The label is created
 * on first showing and reused afterwards.
 */
#include "widgets/constrained_tooltip.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/clock.h"
#include "widgets/typeface.h"

namespace vg {

ConstrainedTooltip::ConstrainedTooltip(QWidget* child, const QString& message, Clock& clock,
                                       Options options, QWidget* parent)
    : QWidget(parent), child_(child), message_(message), clock_(clock), options_(options) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child_);
    child_->setAttribute(Qt::WA_Hover, true);
    child_->installEventFilter(this);
}

ConstrainedTooltip::~ConstrainedTooltip() {
    // The label has no parent widget, so Qt would not delete it along with this one.
    delete label_.data();
}

bool ConstrainedTooltip::isTooltipVisible() const {
    return label_ && label_->isVisible();
}

void ConstrainedTooltip::setMessage(const QString& message) {
    message_ = message;
    // Showing again fits the size and position to the new text; a hidden tooltip picks it up at
    // its next showing.
    if (isTooltipVisible())
        showTip();
}

bool ConstrainedTooltip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == child_) {
        switch (event->type()) {
            case QEvent::Enter:
                pointerEntered();
                break;
            case QEvent::Leave:
                pointerLeft();
                break;
            case QEvent::MouseButtonPress:
                tapped();
                break;
            default:
                break;
        }
    }
    // The events are only observed here, so the child still handles its own clicks.
    return QWidget::eventFilter(watched, event);
}

void ConstrainedTooltip::pointerEntered() {
    schedule(options_.waitDuration, &ConstrainedTooltip::showTip);
}

void ConstrainedTooltip::pointerLeft() {
    schedule(exitDelay, &ConstrainedTooltip::hideTip);
}

void ConstrainedTooltip::tapped() {
    // A tap shows the message at once for a short while.
    showTip();
    // Scheduling this also cancels a showing still waiting from the pointer's entry.
    schedule(tapShowTime, &ConstrainedTooltip::hideTipUnlessRestedOn);
}

void ConstrainedTooltip::schedule(std::chrono::milliseconds delay,
                                  void (ConstrainedTooltip::*action)()) {
    // Callbacks are not withdrawn but outdated. If entering takes number 1 and leaving takes 2
    // before the wait is over, the first callback finds 2 and does nothing, so a brief pass shows
    // no tooltip.
    const unsigned mine = ++generation_;
    clock_.callAfter(delay, this, [this, mine, action] {
        if (mine == generation_)
            (this->*action)();
    });
}

void ConstrainedTooltip::showTip() {
    if (!label_) {
        label_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        label_->setObjectName(QStringLiteral("constrained_tooltip"));
        label_->setWordWrap(true);
        label_->setFont(Typeface::font(Typeface::bodyLarge));
        label_->setStyleSheet(QStringLiteral(
            "QLabel { background: #616161; color: white; border-radius: 4px; padding: 6px 8px; }"));
    }
    label_->setText(message_);
    // Wrapped to the maximum width: as wide as the text needs, never wider.
    label_->setMaximumWidth(options_.maxWidth);
    // The 17 covers the 8 pixels of padding on each side and one more. A text 100 wide gives 117,
    // while a longer one stops at maxWidth and wraps.
    label_->setFixedWidth(
        std::min(options_.maxWidth, label_->fontMetrics().horizontalAdvance(message_) + 17));
    // Must come before the placement below, which uses the label's final width and height.
    label_->adjustSize();
    // The middle of the child's top edge, in screen coordinates because the label is a window of
    // its own.
    const QPoint anchor = child_->mapToGlobal(QPoint(child_->width() / 2, 0));
    const int x = anchor.x() - label_->width() / 2;
    const int y = options_.preferBelow ? anchor.y() + child_->height() + options_.verticalOffset
                                       : anchor.y() - label_->height() - options_.verticalOffset;
    label_->move(x, y);
    label_->show();
}

void ConstrainedTooltip::hideTip() {
    if (label_)
        label_->hide();
}

// After a tap, a pointer still over the child keeps the message up until the Leave event schedules
// hideTip().
void ConstrainedTooltip::hideTipUnlessRestedOn() {
    // The pointer's leaving hides it then.
    if (!child_->underMouse())
        hideTip();
}

}  // namespace vg

#include "moc_constrained_tooltip.cpp"
