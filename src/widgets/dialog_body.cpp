#include "widgets/dialog_body.h"

#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vg {

DialogBody::DialogBody(QColor fill, QWidget* parent) : QWidget(parent), fill_(std::move(fill)) {
    setObjectName(QStringLiteral("dialog_body"));
    // It paints every pixel it has, so nothing under it is painted for it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QVBoxLayout* DialogBody::fill(QWidget& dialog, QColor fill, const QMargins& margins) {
    auto* outer = new QVBoxLayout(&dialog);
    outer->setContentsMargins(margins);
    outer->setSpacing(0);
    auto* body = new DialogBody(std::move(fill));
    outer->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

void DialogBody::fillUnder(QWidget& widget, const QColor& fill) {
    // The window role is free in a field: its style fills the inside with the base role.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, fill);
    widget.setPalette(palette);
    widget.setBackgroundRole(QPalette::Window);
    widget.setAutoFillBackground(true);
}

void DialogBody::fillUnderScrollBar(QAbstractScrollArea& view, const QColor& fill) {
    QScrollBar* bar = view.verticalScrollBar();
    fillUnder(*bar, fill);
    // The bar stands in a container of the view's own.
    if (QWidget* container = bar->parentWidget(); container != nullptr && container != &view)
        fillUnder(*container, fill);
}

void DialogBody::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(event->rect(), fill_);
}

}  // namespace vg

#include "moc_dialog_body.cpp"
