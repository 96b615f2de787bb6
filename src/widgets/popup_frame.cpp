/*
 * Wraps a widget in a popup window of its own and places it under another widget.
 */
#include "widgets/popup_frame.h"

#include <QFrame>
#include <QVBoxLayout>

namespace vg {

QFrame* showPopupBelow(QWidget* anchor, QWidget* content, const QString& frameName,
                       bool translucent) {
    auto* frame = new QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint);
    frame->setObjectName(frameName);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (translucent)
        frame->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the frame the content's parent, so deleting the frame deletes the content.
    layout->addWidget(content);
    frame->adjustSize();
    // A popup is a top-level window, so its position is in global coordinates.
    frame->move(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
    frame->show();
    return frame;
}

}  // namespace vg
