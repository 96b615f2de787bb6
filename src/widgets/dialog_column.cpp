/*
 * Builds a panel of fixed width from ready-styled parts. Each add method appends its widget to one
 * shared vertical layout and returns it, so the order of the calls is the order on screen and the
 * caller fills in the text. The height comes from that layout, and the panel's rounded background
 * is painted here rather than set by a style sheet.
 */
#include "widgets/dialog_column.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/material_color.h"

namespace vg {

namespace {

constexpr int kDialogColumnRadius = 12;
// Used in full at the left, top and right, and halved to 12 at the bottom.
constexpr int kDialogColumnPadding = 24;

// Gives the "#rrggbb" form that style sheets take. The alpha is dropped, so a translucent colour
// would come out opaque.
QString colorName(QRgb color) {
    return QColor::fromRgba(color).name();
}

}  // namespace

DialogColumn::DialogColumn(QWidget* parent) : QFrame(parent) {
    setFixedWidth(columnWidth);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(kDialogColumnPadding, kDialogColumnPadding, kDialogColumnPadding,
                                kDialogColumnPadding / 2);
    layout_->setSpacing(16);
}

// The layout is asked for its height at exactly the column's width, margins included. The texts
// therefore wrap at 360 - 2 * 24 = 312 pixels, and a longer message makes the panel taller, not
// wider.
QSize DialogColumn::sizeHint() const {
    return {columnWidth, layout_->heightForWidth(columnWidth)};
}

QLabel* DialogColumn::addTitle(const QString& objectName) {
    auto* title = new QLabel(this);
    title->setObjectName(objectName);
    // Markup characters in the text are shown as they are instead of being read as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: bold;")
                             .arg(colorName(colors::lightText)));
    layout_->addWidget(title);
    return title;
}

QLabel* DialogColumn::addMessage(const QString& objectName, Qt::Alignment alignment) {
    auto* message = new QLabel(this);
    message->setObjectName(objectName);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(alignment);
    message->setStyleSheet(
        QStringLiteral("color: %1; font-size: 16px;").arg(colorName(colors::lightText)));
    layout_->addWidget(message);
    return message;
}

QPushButton* DialogColumn::addWideButton(const QString& objectName) {
    auto* button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(55);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The style sheet replaces the native look, so the disabled state needs a rule of its own to
    // be told apart. Only the background changes there; the text stays white.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 15px; font-size: 15px;"
                                         " font-weight: bold; }"
                                         "QPushButton:disabled { background: %2; }")
                              .arg(colorName(colors::action), colorName(colors::grey)));
    // Adds to the layout's spacing of 16, which sets the button further apart from what stands
    // above it.
    layout_->addSpacing(8);
    layout_->addWidget(button);
    return button;
}

QPushButton* DialogColumn::addLink(const QString& objectName) {
    auto* link = new QPushButton(this);
    link->setObjectName(objectName);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                       " border: none; font-size: 14px;"
                                       " text-decoration: underline; padding: 8px; }")
                            .arg(colorName(colors::lightText)));
    // The alignment keeps the link as wide as its own text and padding; without it the clickable
    // area could stretch across the column.
    layout_->addWidget(link, 0, Qt::AlignHCenter);
    return link;
}

// Paints the whole background without calling the base class. The corners outside the path stay
// untouched, so what lies under the panel shows there.
void DialogColumn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kDialogColumnRadius, kDialogColumnRadius);
    painter.fillPath(path, QColor::fromRgba(colors::panel));
}

}  // namespace vg

#include "moc_dialog_column.cpp"
