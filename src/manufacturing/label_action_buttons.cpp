/*
 * Builds the row of three buttons and the line that explains why they are disabled. Each press
 * starts the action given at construction as a coroutine, while the screen pushes the enabled and
 * busy states back in through update. The reason line is made here but stays outside the row,
 * ready for the screen to place.
 */
#include "manufacturing/label_action_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "manufacturing/busy_button.h"
#include "manufacturing/label_screen_support.h"
#include "manufacturing/label_view_style.h"
#include "widgets/material_color.h"

namespace vg {

namespace {

// The action is moved into the connection and lives as long as the button. An empty one is
// allowed: the press then does nothing.
void startOnClick(QPushButton* button, LabelActionButtons::Action action) {
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action) {
            LabelScreenSupport::start(action());
        }
    });
}

}  // namespace

LabelActionButtons::LabelActionButtons(const QString& prefix, const Texts& texts, Actions actions,
                                       bool alignRight, QWidget* parent)
    : QWidget(parent),
      preview_(new QPushButton(texts.preview)),
      save_(LabelViewStyle::outlinedBusyButton(texts.save, QStringLiteral("Saving..."),
                                               prefix + QStringLiteral("save"))),
      print_(new BusyButton(texts.print, QStringLiteral("Printing..."))),
      reason_(LabelViewStyle::caption({}, prefix + QStringLiteral("refusal"))) {
    preview_->setObjectName(prefix + QStringLiteral("preview"));
    LabelViewStyle::styleOutlined(preview_);
    print_->setObjectName(prefix + QStringLiteral("print"));
    LabelViewStyle::styleFilled(print_, colors::action);
    startOnClick(preview_, std::move(actions.preview));
    startOnClick(save_, std::move(actions.save));
    startOnClick(print_, std::move(actions.print));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The stretch takes the free width: before the buttons it pushes them to the right, after them
    // it holds them to the left.
    if (alignRight) {
        row->addStretch(1);
    }
    row->addWidget(preview_);
    row->addWidget(save_);
    row->addWidget(print_);
    if (!alignRight) {
        row->addStretch(1);
    }
    // Kept here until the screen places it in its own layout.
    reason_->setParent(this);
    reason_->setWordWrap(true);
    reason_->setAlignment((alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    reason_->hide();
}

// Busy and enabled are separate: a busy button is not disabled by its flag here, so the caller
// passes enabled as false as well if it wants that.
void LabelActionButtons::update(bool enabled, bool saving, bool printing) {
    preview_->setEnabled(enabled);
    save_->setEnabled(enabled);
    print_->setEnabled(enabled);
    save_->setBusy(saving);
    print_->setBusy(printing);
}

void LabelActionButtons::setDisabledReason(const QString& reason) {
    preview_->setToolTip(reason);
    save_->setToolTip(reason);
    print_->setToolTip(reason);
    // An empty reason hides the line but leaves its last text in place, because the room kept for
    // the hidden line is measured by that text.
    reason_->setVisible(!reason.isEmpty());
    if (!reason.isEmpty()) {
        reason_->setText(reason);
        // A screen that gives reasons keeps their line's room, as the last reason took it:
        // nothing moves when one goes. A screen that gives none has no gap.
        LabelViewStyle::keepRoomWhenHidden(reason_);
    }
}

void LabelActionButtons::setPrintLook(const QString& text, QRgb fill) {
    print_->setIdleText(text);
    LabelViewStyle::styleFilled(print_, fill);
}

}  // namespace vg

#include "moc_label_action_buttons.cpp"
