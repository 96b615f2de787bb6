/*
 * Accepts mouse, wheel and key events and reports them handled, so they never propagate to a
 * parent widget; other types keep QWidget's own handling.
 */
#include "live_views/input_blocker.h"

#include <QEvent>

namespace vg {

bool InputBlocker::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            event->accept();
            return true;
        default:
            return QWidget::event(event);
    }
}

}  // namespace vg
