/*
 * Keeps the size a scroll area asks for in step with its content: a layout request seen on the
 * content widget makes the surrounding layout query sizeHint again.
 */
#include "widgets/content_sized_scroll_area.h"

#include <QEvent>
#include <QScrollBar>

namespace vg {

ContentSizedScrollArea::ContentSizedScrollArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize ContentSizedScrollArea::sizeHint() const {
    if (widget() == nullptr)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    // The scroll bar's width is reserved even while the bar is hidden, so its appearance does not
    // narrow the content.
    return widget()->sizeHint() + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
}

bool ContentSizedScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace vg
