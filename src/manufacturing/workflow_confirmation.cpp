/*
 * Builds the card that asks a question and passes the answer to the dialog host. The constructor
 * lays out the title, the message and the button row, and each button ends in closeTopDialog with
 * its own answer. The widget keeps no result itself; whoever opened the dialog gets it through the
 * host.
 */
#include "manufacturing/workflow_confirmation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "manufacturing/label_view_style.h"
#include "manufacturing/workflow_style.h"
#include "widgets/view_dialog_host.h"

namespace vg {

WorkflowConfirmation::WorkflowConfirmation(ViewDialogHost& dialogs, const Texts& texts,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("workflow_confirmation"));
    setMinimumWidth(420);
    setMaximumWidth(520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    QLabel* title = WorkflowStyle::text(texts.title, 20, 0xFFF5F5F5, true);
    title->setObjectName(QStringLiteral("confirmation_title"));
    layout->addWidget(title);
    QLabel* message = WorkflowStyle::text(texts.message, 14, 0xFFDDE3E9);
    message->setObjectName(QStringLiteral("confirmation_message"));
    // The width is limited to 520 pixels, so a long message has to grow downwards.
    message->setWordWrap(true);
    layout->addWidget(message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("confirmation_cancel"));
    WorkflowStyle::styleTextButton(cancel, WorkflowStyle::current);
    auto* confirm = new QPushButton(texts.confirm);
    confirm->setObjectName(QStringLiteral("confirmation_confirm"));
    if (texts.raisedConfirm)
        WorkflowStyle::styleRaisedButton(confirm, orange);
    else
        WorkflowStyle::styleTextButton(confirm, orange);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    // The question is the topmost dialog while its buttons can be clicked.
    ViewDialogHost* host = &dialogs;
    // The handlers keep a plain pointer to the host, which therefore has to outlive this widget.
    // With this widget as the context, the connections end when it is destroyed.
    connect(cancel, &QPushButton::clicked, this, [host] { host->closeTopDialog(false); });
    connect(confirm, &QPushButton::clicked, this, [host] { host->closeTopDialog(true); });
}

void WorkflowConfirmation::paintEvent(QPaintEvent*) {
    LabelViewStyle::paintDialog(*this);
}

}  // namespace vg

#include "moc_workflow_confirmation.cpp"
