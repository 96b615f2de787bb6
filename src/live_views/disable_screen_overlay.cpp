/*
 * Wraps a page so that it can be dimmed and covered by an input-blocking layer with a centred
 * message. The page fills the layout; the blocker is its sibling outside the layout, so place()
 * has to size and raise it by hand. A new message, a change of state and a resize all end in
 * place().
 */
#include "live_views/disable_screen_overlay.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

#include "live_views/input_blocker.h"
#include "widgets/app_theme.h"
#include "widgets/ov_box.h"

namespace vg {

DisableScreenOverlay::DisableScreenOverlay(QWidget* child, QWidget* parent)
    : QWidget(parent), child_(child) {
    setObjectName(QStringLiteral("disable_screen_overlay"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child_);

    blocker_ = new InputBlocker(this);
    blocker_->setObjectName(QStringLiteral("disable_screen_blocker"));
    panel_ = new OvBox(blocker_);
    panel_->setObjectName(QStringLiteral("disable_screen_panel"));
    label_ = new QLabel(panel_);
    label_->setObjectName(QStringLiteral("disable_screen_message"));
    label_->setAlignment(Qt::AlignCenter);
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    font.setPixelSize(textPixels);
    font.setWeight(QFont::Normal);
    label_->setFont(font);
    label_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                              .arg(QColor::fromRgba(textColor).name()));
    auto* panelLayout = new QVBoxLayout(panel_);
    panelLayout->setContentsMargins(24, 16, 24, 16 + panel_->contentsMargins().bottom());
    panelLayout->addWidget(label_);
    blocker_->hide();
}

void DisableScreenOverlay::setMessage(const QString& message) {
    label_->setText(message);
    place();
}

QString DisableScreenOverlay::message() const {
    return label_->text();
}

void DisableScreenOverlay::setActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    if (active) {
        // The child owns the effect: setting null below deletes it, which brings back full
        // opacity.
        auto* dim = new QGraphicsOpacityEffect(child_);
        dim->setOpacity(0.5);
        child_->setGraphicsEffect(dim);
        child_->setFocusPolicy(Qt::NoFocus);
        // A field that held the focus before the page was blocked would otherwise stay the target
        // of the keyboard.
        if (QWidget* focused = child_->focusWidget())
            focused->clearFocus();
    } else {
        child_->setGraphicsEffect(nullptr);
    }
    blocker_->setVisible(active);
    place();
}

void DisableScreenOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void DisableScreenOverlay::place() {
    blocker_->setGeometry(rect());
    blocker_->raise();
    panel_->adjustSize();
    // A 300 × 60 panel in a 1000 × 700 overlay lands at (350, 320). A panel larger than the
    // overlay gets negative offsets and is cut equally on both sides.
    const QSize size = panel_->sizeHint();
    panel_->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

}  // namespace vg

#include "moc_disable_screen_overlay.cpp"
