/*
 * Builds the header's row once, in the constructor, and forwards a click on the cross as
 * closeRequested; it closes nothing itself, so the receiver of that signal must.
 */
#include "manufacturing/dialog_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "manufacturing/workflow_style.h"

namespace vg {

DialogHeader::DialogHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow_header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 14, 12, 14);
    row->setSpacing(12);
    row->addWidget(
        WorkflowStyle::icon(WorkflowStyle::Icon::manufacturing, 28, WorkflowStyle::current));
    QLabel* title =
        WorkflowStyle::text(QStringLiteral("Device Manufacturing Workflow"), 20, 0xFFF5F5F5, true);
    title->setObjectName(QStringLiteral("workflow_title"));
    // The stretch of 1 gives the title all spare width, which keeps the cross at the right edge.
    row->addWidget(title, 1);
    // Created without a parent; addWidget below makes the header its parent, which then deletes
    // it.
    close_ = new QPushButton;
    close_->setObjectName(QStringLiteral("workflow_close"));
    close_->setToolTip(QStringLiteral("Close"));
    close_->setIcon(WorkflowStyle::buttonIcon(WorkflowStyle::Icon::close, 0xFFF5F5F5, 22));
    close_->setIconSize(QSize(22, 22));
    WorkflowStyle::styleTextButton(close_, 0xFFF5F5F5);
    row->addWidget(close_);
    connect(close_, &QPushButton::clicked, this, &DialogHeader::closeRequested);
}

}  // namespace vg

#include "moc_dialog_header.cpp"
