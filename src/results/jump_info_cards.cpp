/*
 * Builds the header row that tells two compared jumps apart. The constructor lays out two labels
 * made by the static builders, with a swap button between them when a callback is handed in.
 * Nothing of the jumps is kept: each label gets its finished rich text once, so a changed jump
 * needs a new row.
 */
#include "results/jump_info_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "results/jump_comparison_rules.h"

namespace vg {

// isFirst colours the type and number, while the leg is coloured by its side: a right-leg jump in
// the first card shows a blue number and an orange leg.
QString JumpInfoCards::cardText(const SingleJumpResult& jump, bool isFirst) {
    const auto texts = CloudModelsLocalizations::of();
    const QColor color = QColor::fromRgba(isFirst ? kComparisonBlue : kComparisonOrange);
    QString text = QStringLiteral("<span style='color:%1'>%2 <b> %3</b></span>")
                       .arg(color.name(),
                            QString::fromStdString(JumpTypePresentation::toShortString(
                                jump.plotAnnotations.jumpType(), *texts)),
                            isFirst ? QStringLiteral("1") : QStringLiteral("2"));
    const Stance stance = jump.stance();
    if (stance != Stance::DUAL) {
        const QColor leg =
            QColor::fromRgba(stance == Stance::LEFT ? kComparisonBlue : kComparisonOrange);
        text +=
            QStringLiteral("<span style='color:#92959C'> - </span><span style='color:%1'>%2</span>")
                .arg(leg.name(),
                     QString::fromStdString(StancePresentation::toPrettyString(stance, texts.get()))
                         .toHtmlEscaped());
    }
    return text;
}

QWidget* JumpInfoCards::buildJumpCard(const SingleJumpResult& jump, bool isFirst) {
    auto* card = new QLabel(cardText(jump, isFirst));
    card->setObjectName(isFirst ? QStringLiteral("jump_card_1") : QStringLiteral("jump_card_2"));
    card->setAlignment(Qt::AlignCenter);
    card->setMinimumHeight(44);
    const QColor color = QColor::fromRgba(isFirst ? kComparisonBlue : kComparisonOrange);
    card->setStyleSheet(QStringLiteral("QLabel { border: 2px solid %1; border-radius: 10px; "
                                       "background: #2B3744; font-size: 15px; }")
                            .arg(color.name()));
    return card;
}

QWidget* JumpInfoCards::buildSwapButton(std::function<void()> onSwap) {
    auto* button = new QPushButton(QStringLiteral("⇄"));
    button->setObjectName(QStringLiteral("swap_button"));
    // The 22 pixel radius below is half of this side, which makes the button round; change both
    // together.
    button->setFixedSize(44, 44);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #92959C; color: white; "
                       "border-radius: 22px; font-size: 20px; border: none; }"));
    // The button is also the connection's context, so the callback goes away with it. onSwap is
    // called unchecked and an empty std::function would throw, so pass a filled one, as the
    // constructor does.
    QObject::connect(button, &QPushButton::clicked, button,
                     [onSwap = std::move(onSwap)] { onSwap(); });
    return button;
}

JumpInfoCards::JumpInfoCards(const SingleJumpResult& first, const SingleJumpResult& second,
                             std::function<void()> onSwap, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildJumpCard(first, true), 1);
    // The row's own spacing is zero, so the gap is set here: 8 + 44 + 8 = 60 pixels with the
    // button, 8 without.
    if (onSwap) {
        row->addSpacing(8);
        row->addWidget(buildSwapButton(std::move(onSwap)));
        row->addSpacing(8);
    } else {
        row->addSpacing(8);
    }
    row->addWidget(buildJumpCard(second, false), 1);
}

}  // namespace vg

#include "moc_jump_info_cards.cpp"
