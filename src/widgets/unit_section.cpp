/*
 * Lays out a header above a row of equally wide buttons, one for each label. The section knows
 * positions only: a click hands its index to onSelect, and makeUnitSection translates that to a
 * value. A click does not move the highlight by itself; whoever owns the section calls
 * setCurrentIndex().
 */
#include "widgets/unit_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/fitted_text.h"
#include "widgets/material_icons.h"
#include "widgets/typeface.h"

namespace vg {
namespace {

constexpr QRgb headerGrey = 0xFFBDBDBD;

// Both states share border width and padding, so moving the highlight changes colours but not the
// size of a box.
QString choiceStyle(bool current) {
    return QStringLiteral(
               "QPushButton { background: transparent; border: 1.5px solid %1;"
               " border-radius: 4px; color: %2; padding: 6px 4px; }")
        .arg(current ? QStringLiteral("#56CEF0") : QStringLiteral("#757575"),
             current ? QStringLiteral("white") : QStringLiteral("#BDBDBD"));
}

}  // namespace

UnitSection::UnitSection(const QString& icon, const QString& title, const QStringList& labels,
                         int currentIndex, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(MaterialIcons::pixmap(icon, 16, QColor::fromRgba(headerGrey)));
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("section_title"));
    titleLabel->setFont(Typeface::font(13, QFont::Medium));
    titleLabel->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
    header->addWidget(iconLabel);
    header->addWidget(titleLabel);
    header->addStretch();
    column->addLayout(header);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (int i = 0; i < labels.size(); ++i) {
        auto* choice = new QPushButton;
        choice->setObjectName(QStringLiteral("choice_%1").arg(i));
        choice->setFixedWidth(choiceWidth);
        choice->setCursor(Qt::PointingHandCursor);
        // Scaled down to fit the box (less its border and padding).
        choice->setFont(fontToFit(Typeface::font(13), labels[i], choiceWidth - 12));
        choice->setText(labels[i]);
        // The index is captured by value, so each button keeps its own position after the loop has
        // moved on.
        connect(choice, &QPushButton::clicked, this, [onSelect, i] {
            if (onSelect)
                onSelect(i);
        });
        choices_.push_back(choice);
        row->addWidget(choice);
    }
    row->addStretch();
    column->addLayout(row);
    // Must follow the loop, since it gives the boxes their first style.
    setCurrentIndex(currentIndex);
}

// Restyles every box and does not call onSelect, so it can be used from a click handler without a
// loop. The index is not checked: one that matches no box simply leaves all of them grey.
void UnitSection::setCurrentIndex(int index) {
    current_ = index;
    for (std::size_t i = 0; i < choices_.size(); ++i)
        choices_[i]->setStyleSheet(choiceStyle(static_cast<int>(i) == index));
}

}  // namespace vg

#include "moc_unit_section.cpp"
