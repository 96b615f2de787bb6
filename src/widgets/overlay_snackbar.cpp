/*
 * Shows a short message as a child widget floating over the top of a window. show() creates it,
 * places it, raises it above its siblings and starts the timer that removes it. An event filter on
 * the window keeps it centred when the window is resized. The message type picks both the
 * background and the icon.
 */
#include "widgets/overlay_snackbar.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "widgets/material_color.h"
#include "widgets/snackbar_icon.h"

namespace vg {

namespace {

constexpr int kSnackbarRadius = 12;
constexpr int kIconSize = 20;

QColor backgroundOf(SnackbarType type) {
    switch (type) {
        case SnackbarType::success:
            return QColor::fromRgba(colors::green700);
        case SnackbarType::error:
            return QColor::fromRgba(colors::red700);
        case SnackbarType::info:
            return QColor::fromRgba(colors::panel);
    }
    // Reached just for a value outside the enumerators, which then looks like an info message.
    return QColor::fromRgba(colors::panel);
}

SnackbarIcon::Glyph glyphOf(SnackbarType type) {
    switch (type) {
        case SnackbarType::success:
            return SnackbarIcon::Glyph::check;
        case SnackbarType::error:
            return SnackbarIcon::Glyph::error;
        case SnackbarType::info:
            return SnackbarIcon::Glyph::info;
    }
    return SnackbarIcon::Glyph::info;
}

}  // namespace

QPointer<OverlaySnackbar> OverlaySnackbar::show(QWidget* context, const QString& message,
                                                SnackbarType type, Clock& clock) {
    // Without a context there is no window to float over, so nothing is shown and the returned
    // pointer is null.
    if (context == nullptr) {
        return nullptr;
    }
    QPointer<OverlaySnackbar> snackbar = new OverlaySnackbar(context->window(), message, type);
    // Placed before it is shown, so it does not first appear at a default position.
    snackbar->place();
    snackbar->raise();
    snackbar->QWidget::show();
    // Exactly this entry goes after three seconds, whatever else was shown meanwhile.
    clock.callAfter(kDisplayTime, snackbar, [snackbar] {
        // Hiding takes it off the screen at once, while deletion waits for the event loop. Guarded
        // pointers held by callers turn null after that.
        snackbar->hide();
        snackbar->deleteLater();
    });
    return snackbar;
}

OverlaySnackbar::OverlaySnackbar(QWidget* window, const QString& message, SnackbarType type)
    : QWidget(window), type_(type) {
    setObjectName(QStringLiteral("overlay_snackbar"));
    // Clicks go through to whatever lies underneath, so a message does not block the controls it
    // covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(new SnackbarIcon(glyphOf(type), backgroundOf(type), kIconSize), 0,
                      Qt::AlignVCenter);
    label_ = new QLabel(message);
    // Markup in a message is shown as written instead of being interpreted.
    label_->setTextFormat(Qt::PlainText);
    // Wrapping lets a long message grow downwards, since the width is fixed; place() relies on
    // this to find the height.
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    QFont font = label_->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    label_->setFont(font);
    label_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    layout->addWidget(label_, 1);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 77));
    shadow->setOffset(0, 4);
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);

    // Resizes happen to the window, not to this child, so they have to be observed there. Qt drops
    // the filter when this object is destroyed.
    window->installEventFilter(this);
}

QString OverlaySnackbar::message() const {
    return label_->text();
}

void OverlaySnackbar::place() {
    const QWidget* window = parentWidget();
    const int height = layout()->totalHeightForWidth(kWidth);
    // In a window 1280 wide the left edge is 640 - 175 = 465. In one narrower than 350 it becomes
    // negative and both sides are cut off.
    setGeometry(window->width() / 2 - kWidth / 2, kTop, kWidth, height);
}

bool OverlaySnackbar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    // The resize is just observed, and the event still reaches the window.
    return QWidget::eventFilter(watched, event);
}

void OverlaySnackbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Moved in by half a pixel so that the one-pixel border falls on whole pixels and is not
    // clipped at the widget's edge.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kSnackbarRadius,
                       kSnackbarRadius);
    painter.fillPath(box, backgroundOf(type_));
    painter.setPen(QPen(QColor(255, 255, 255, 61), 1));
    painter.drawPath(box);
}

}  // namespace vg

#include "moc_overlay_snackbar.cpp"
