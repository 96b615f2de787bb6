#include "widgets/dialog_body.h"

#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vg {

namespace {

// Fills the area its widget is about to paint with a colour, before the widget paints itself,
// whatever style draws the widget (a style sheet would not fill its background otherwise).
class Backdrop : public QObject {
  public:
    Backdrop(QWidget& widget, QColor fill) : QObject(&widget), fill_(std::move(fill)) {
        widget.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::Paint:
                QPainter(widget).fillRect(static_cast<QPaintEvent*>(event)->rect(), fill_);
                break;
            case QEvent::Polish:
            case QEvent::StyleChange:
            case QEvent::Show:
                // A style's polish takes the mark away again (Fusion's from every button and
                // scroll bar, a style sheet's from any widget), and the style polishes the widget
                // only after this filter has seen the Polish event: the mark is set again once
                // the widget is shown, which always follows its polish.
                widget->setAttribute(Qt::WA_OpaquePaintEvent);
                break;
            default:
                break;
        }
        return false;
    }

  private:
    QColor fill_;
};

}  // namespace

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
    widget.setAttribute(Qt::WA_OpaquePaintEvent);
    new Backdrop(widget, fill);
}

void DialogBody::fillUnderScrollBar(QAbstractScrollArea& view, const QColor& fill) {
    QScrollBar* bar = view.verticalScrollBar();
    fillUnder(*bar, fill);
    // The bar stands in a container of the view's own.
    if (QWidget* container = bar->parentWidget(); container != nullptr && container != &view)
        fillUnder(*container, fill);
}

void DialogBody::paintRounded(QWidget& dialog, const QColor& fill, qreal radius) {
    QPainter painter(&dialog);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(dialog.rect()), radius, radius);
}

void DialogBody::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(event->rect(), fill_);
}

}  // namespace vg

#include "moc_dialog_body.cpp"
