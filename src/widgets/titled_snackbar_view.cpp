/*
 * Draws one snackbar as a child widget laid over the window. The constructor fills a row with the
 * optional icon, the texts and the optional button, then asks for resize events of the window and
 * calls place(). From then on each resize of the window runs through eventFilter() back into
 * place(), which works out the geometry from the stored snackbar and the layout. The box itself is
 * painted by hand, under children whose backgrounds are transparent. Showing and removing the view
 * is left to its user.
 */
#include "widgets/titled_snackbar_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/material_icons.h"

namespace vg {

namespace {

// Plain text keeps markup in a title or message from being interpreted. Word wrap makes the
// label's height depend on its width, which place() needs to size the box.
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
    // Only a snackbar with a button takes clicks; the others let them through.
    setAttribute(Qt::WA_TransparentForMouseEvents, !snackbar.action);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    if (!snackbar.icon.isEmpty()) {
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("snackbar_icon"));
        icon->setPixmap(MaterialIcons::pixmap(snackbar.icon, 24, Qt::white));
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
        row->addWidget(icon, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    if (!snackbar.title.isEmpty()) {
        texts->addWidget(whiteLabel(snackbar.title, 15, QFont::Bold));
    }
    // The message label is added even when the text is empty, so the layout has a height for every
    // width.
    texts->addWidget(whiteLabel(snackbar.message, 14, QFont::Normal));
    row->addLayout(texts, 1);
    if (snackbar.action) {
        auto* button = new QPushButton(snackbar.action->label);
        button->setObjectName(QStringLiteral("snackbar_action"));
        button->setCursor(Qt::PointingHandCursor);
        button->setFlat(true);
        QFont font = button->font();
        font.setPixelSize(14);
        font.setWeight(QFont::Bold);
        button->setFont(font);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: transparent; border: 1px solid white;"
            " border-radius: 6px; padding: 6px 12px; }"
            "QPushButton:hover { background: rgba(255, 255, 255, 0.15); }"));
        // A copy: the snackbar may be gone while the action runs.
        connect(button, &QPushButton::clicked, this, [action = snackbar.action->onPressed] {
            if (action)
                action();
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }

    // A child gets no event when its parent is resized, so the view has to watch the window. The
    // window must not be null here or in place().
    window->installEventFilter(this);
    // Comes last, because the height is asked from the finished layout.
    place();
}

// In a window 400 wide with a maximum of 300, the width is min(400 - 32, 300) = 300 and the left
// edge (400 - 300) / 2 = 50. At the bottom of a window 600 high, a box 60 high starts at 600 - 60
// - 16 = 524. Negative widths become 0.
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
    // The base class does not consume the event, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TitledSnackbarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    // fromRgba keeps the alpha of the stored colour. The corners outside the path stay unpainted
    // and show the window.
    painter.fillPath(box, QColor::fromRgba(snackbar_.color));
}

}  // namespace vg

#include "moc_titled_snackbar_view.cpp"
