/*
 * Swaps a button's icon and text for a ring in setBusy() and back again, while the event filter
 * keeps the ring in the middle when the button is resized. The button is the parent of both
 * objects and deletes them.
 */
#include "saving/save_button_ring.h"

#include <QEvent>
#include <QPushButton>

#include "widgets/circular_progress.h"

namespace vg {

SaveButtonRing::SaveButtonRing(QPushButton& button, Clock& clock, int ringSize, QColor color,
                               QIcon icon, QString text)
    : QObject(&button),
      button_(button),
      ring_(new CircularProgress(clock, ringSize, color, &button)),
      icon_(std::move(icon)),
      text_(std::move(text)) {
    ring_->setObjectName(QStringLiteral("save_progress"));
    ring_->hide();
    button_.setIcon(icon_);
    button_.setText(text_);
    button_.installEventFilter(this);
}

void SaveButtonRing::setBusy(bool busy) {
    // A second setBusy(true) must stop here, or the raised minimum would be stored as the idle
    // one.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy) {
        // The button keeps the room of its icon and text while it shows only the ring.
        idleMinimum_ = button_.minimumSize();
        // Measured while the icon and text are still set. A hint of 120 x 36 and a minimum of 140
        // x 30 give 140 x 36.
        button_.setMinimumSize(button_.sizeHint().expandedTo(idleMinimum_));
        button_.setIcon(QIcon());
        button_.setText(QString());
        centreRing();
        ring_->show();
        return;
    }
    ring_->hide();
    button_.setIcon(icon_);
    button_.setText(text_);
    button_.setMinimumSize(idleMinimum_);
}

bool SaveButtonRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &button_ && event->type() == QEvent::Resize)
        centreRing();
    return QObject::eventFilter(watched, event);
}

void SaveButtonRing::centreRing() {
    ring_->move((button_.width() - ring_->width()) / 2, (button_.height() - ring_->height()) / 2);
}

}  // namespace vg
