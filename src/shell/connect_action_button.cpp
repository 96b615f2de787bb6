/*
 * Swaps a push button's text for a centred progress ring while work is under way. The label is
 * kept apart from the button's own text, so it can be changed during that time and comes back when
 * setBusy(false) is called. The ring's hidden flag is the only record of the busy state.
 */
#include "shell/connect_action_button.h"

#include <cmath>

#include "shell/connect_style.h"
#include "widgets/app_theme.h"
#include "widgets/circular_progress.h"
#include "widgets/material_color.h"

namespace vg {

ConnectActionButton::Ring ConnectActionButton::scaledRing(qreal scale) {
    // A scale of 0.7 gives 25.2, rounded to a ring of 25, with a stroke of 2.8.
    return {static_cast<int>(std::lround(36 * scale)), 4 * scale};
}

ConnectActionButton::ConnectActionButton(const QString& objectName, int height, Clock& clock,
                                         Ring ring, QWidget* parent)
    : QPushButton(parent), ring_(new CircularProgress(clock, ring.size, Qt::white, this)) {
    ring_->setStroke(ring.stroke);
    setObjectName(objectName);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::font(14, 700));
    ring_->hide();
    setFill(colors::action);
}

void ConnectActionButton::setFill(QRgb color) {
    // fill_ starts as 0, so the constructor's call with another colour passes this check and sets
    // the first style sheet.
    if (color == fill_)
        return;
    fill_ = color;
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                 " border-radius: 8px; padding: 0 12px; }"
                                 "QPushButton:disabled { background: %2; color: %3; }")
                      .arg(connect_style::cssColor(color), connect_style::cssColor(colors::grey),
                           connect_style::cssColor(0xDDFFFFFF)));
}

void ConnectActionButton::setBusy(bool busy) {
    ring_->setVisible(busy);
    setText(busy ? QString() : label_);
    placeRing();
}

bool ConnectActionButton::isBusy() const {
    // isHidden() rather than isVisible(), so that a busy button on a tab not being shown still
    // counts as busy.
    return !ring_->isHidden();
}

void ConnectActionButton::setLabel(const QString& text) {
    label_ = text;
    if (!isBusy())
        setText(text);
}

void ConnectActionButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    placeRing();
}

void ConnectActionButton::placeRing() {
    // The ring is in no layout, so it is placed by hand: 36 square in a button of 200 x 40, it
    // goes to (82, 2).
    ring_->move((width() - ring_->width()) / 2, (height() - ring_->height()) / 2);
}

}  // namespace vg

#include "moc_connect_action_button.cpp"
