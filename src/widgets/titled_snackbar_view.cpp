#include "widgets/titled_snackbar_view.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace vg {

namespace {

QLabel* whiteLabel(const QString& text, int pixelSize, QFont::Weight weight) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

}  // namespace

TitledSnackbarView::TitledSnackbarView(const TitledSnackbar& snackbar, QWidget* window)
    : QWidget(window), snackbar_(snackbar) {
    setObjectName(QStringLiteral("titled_snackbar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);
    if (!snackbar.title.isEmpty()) {
        layout->addWidget(whiteLabel(snackbar.title, 15, QFont::Bold));
    }
    layout->addWidget(whiteLabel(snackbar.message, 14, QFont::Normal));

    window->installEventFilter(this);
    place();
}

void TitledSnackbarView::place() {
    const QWidget* window = parentWidget();
    int width = std::max(0, window->width() - 2 * kMargin);
    if (snackbar_.maxWidth) {
        width = std::min(width, std::max(0, *snackbar_.maxWidth));
    }
    const int height = layout()->totalHeightForWidth(width);
    const int y =
        snackbar_.position == SnackbarPosition::top ? kMargin : window->height() - height - kMargin;
    setGeometry((window->width() - width) / 2, y, width, height);
}

bool TitledSnackbarView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void TitledSnackbarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(box, QColor::fromRgba(snackbar_.color));
}

}  // namespace vg
