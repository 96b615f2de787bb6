#include "widgets/dialog_barrier.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vg {

namespace {

// Black at 54 % opacity, the usual modal barrier.
const QColor kBarrierColor(0, 0, 0, 138);

bool takesTabFocus(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

}  // namespace

DialogBarrier::DialogBarrier(QWidget* window, QWidget* content, bool dismissible, QMargins insets)
    : QWidget(window), content_(content), dismissible_(dismissible) {
    setObjectName(QStringLiteral("dialog_barrier"));
    setAttribute(Qt::WA_NoMousePropagation);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(insets);
    layout->addWidget(content, 0, 0, Qt::AlignCenter);
    setGeometry(window->rect());
    window->installEventFilter(this);
}

bool DialogBarrier::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void DialogBarrier::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBarrierColor);
}

void DialogBarrier::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (dismissible_ && !content_->geometry().contains(event->position().toPoint())) {
        emit dismissRequested();
    }
}

void DialogBarrier::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (dismissible_) {
            emit dismissRequested();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DialogBarrier::focusNextPrevChild(bool next) {
    QWidget* start = QApplication::focusWidget();
    if (start == nullptr || !isAncestorOf(start)) {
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
