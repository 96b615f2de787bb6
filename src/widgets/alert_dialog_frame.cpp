/*
 * Lays out and paints a small dialog panel: content goes in at the top, and actions line up in a
 * row below it.
 */
#include "widgets/alert_dialog_frame.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "widgets/material_color.h"

namespace vg {

namespace {
constexpr int kAlertDialogFrameRadius = 12;
constexpr int kAlertDialogFramePadding = 24;
}  // namespace

AlertDialogFrame::AlertDialogFrame(QWidget* parent) : QFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    // The bottom margin is half the others, 12 instead of 24.
    layout->setContentsMargins(kAlertDialogFramePadding, kAlertDialogFramePadding,
                               kAlertDialogFramePadding, kAlertDialogFramePadding / 2);
    layout->setSpacing(kAlertDialogFramePadding);
    // Ties the frame to its layout's size hint, so it follows its content and cannot be resized by
    // hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(8);
    // The leading stretch takes the spare width and pushes later actions to the right.
    actions_->addStretch(1);
    layout->addLayout(actions_);
}

// Inserts at the top and removes nothing set earlier.
void AlertDialogFrame::setContent(QWidget* content) {
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, content, 0, Qt::AlignHCenter);
}

void AlertDialogFrame::addAction(QWidget* action) {
    actions_->addWidget(action);
}

void AlertDialogFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kAlertDialogFrameRadius, kAlertDialogFrameRadius);
    painter.fillPath(path, QColor::fromRgba(colors::dialog));
}

}  // namespace vg

#include "moc_alert_dialog_frame.cpp"
