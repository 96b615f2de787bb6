/*
 * Shows a message card with a restore button over its parent while a result is discarded. The flag
 * decides everything: setDiscarded stores it, shows or hides the overlay and then has it placed,
 * and a resize of the parent places it again. The overlay and its card are positioned by hand,
 * since neither is put into a layout; only the card's contents are.
 */
#include "widgets/discarded_overlay.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/ov_box_decoration.h"
#include "widgets/typeface.h"

namespace vg {

DiscardedOverlay::DiscardedOverlay(QWidget* stack, bool discarded, std::function<void()> onRestore,
                                   const QString& message, const QString& buttonLabel,
                                   std::optional<int> topOffset)
    : QWidget(stack), discarded_(discarded), topOffset_(topOffset) {
    setObjectName(QStringLiteral("discarded_overlay"));
    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("discarded_card"));
    ovBoxDecoration().applyTo(*card_);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    auto* text = new QLabel(message);
    text->setObjectName(QStringLiteral("discarded_message"));
    text->setFont(Typeface::font(Typeface::titleSmall, QFont::Medium));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    button_ = new QPushButton(buttonLabel);
    button_->setObjectName(QStringLiteral("restore_button"));
    button_->setFont(Typeface::font(Typeface::titleSmall, QFont::DemiBold));
    button_->setCursor(Qt::PointingHandCursor);
    button_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                       " border-radius: 4px; padding: 8px 16px; }")
            .arg(QColor::fromRgba(buttonColor).name()));
    // A click does no more than call back, and an empty function is allowed. The overlay goes away
    // only when setDiscarded(false) is called.
    connect(button_, &QPushButton::clicked, this, [onRestore = std::move(onRestore)] {
        if (onRestore)
            onRestore();
    });
    column->addWidget(text);
    column->addWidget(button_, 0, Qt::AlignHCenter);
    stack->installEventFilter(this);
    // Comes last because placing the overlay measures the card, which must have its text and
    // button by then.
    setDiscarded(discarded);
}

// The flag has to be stored before place() runs, which reads it to choose between an empty and a
// full geometry.
void DiscardedOverlay::setDiscarded(bool discarded) {
    discarded_ = discarded;
    setVisible(discarded_);
    place();
}

bool DiscardedOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void DiscardedOverlay::place() {
    if (!discarded_) {
        setGeometry(0, 0, 0, 0);
        return;
    }
    const QRect area = parentWidget()->rect();
    // Nothing else sizes the card, so it takes the size its contents ask for before it is centred.
    card_->adjustSize();
    const QSize card = card_->size();
    if (topOffset_) {
        // Across the full width, that far below the top.
        setGeometry(0, *topOffset_, area.width(), card.height());
        // The vertical position is 0 because the overlay itself already starts at the offset and
        // is just as tall as the card.
        card_->move((area.width() - card.width()) / 2, 0);
    } else {
        // A parent of 400 by 500 leaves a height of 420, and a card of 200 by 100 then stands at x
        // 100, y 160. A parent lower than the reserve gives 0, not a negative height.
        const int height = std::max(0, area.height() - bottomReserve);
        setGeometry(0, 0, area.width(), height);
        card_->move((area.width() - card.width()) / 2, (height - card.height()) / 2);
    }
    // Brings the overlay above siblings that were added to the parent after it.
    raise();
}

}  // namespace vg

#include "moc_discarded_overlay.cpp"
