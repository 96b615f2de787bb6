/*
 * Puts an icon label inside a tooltip that fills the owning widget, and lets a press on that
 * widget show the tooltip at once. The two concrete icons differ in their picture and tooltip
 * options; the shared base handles the mouse events and keeps them from the widgets around the
 * icon.
 */
#include "widgets/info_icon_button.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "widgets/constrained_tooltip.h"
#include "widgets/material_icons.h"

namespace vg {
namespace {

QLabel* iconLabel(const QString& icon, int iconSize, const QColor& color, int boxSize) {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("icon"));
    label->setPixmap(MaterialIcons::pixmap(icon, iconSize, color));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(boxSize, boxSize);
    return label;
}

// The tooltip takes the icon as its content and becomes a child of the owner through the layout.
// The fixed size policy keeps a surrounding layout from stretching the owner beyond its size hint.
ConstrainedTooltip* wrap(QWidget& owner, QLabel* icon, const QString& message, Clock& clock,
                         ConstrainedTooltip::Options options) {
    auto* tooltip = new ConstrainedTooltip(icon, message, clock, options);
    auto* layout = new QVBoxLayout(&owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tooltip);
    owner.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return tooltip;
}

}  // namespace

ExplanationIcon::ExplanationIcon(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

// Accepting the event stops Qt from passing the press on to the parent widget.
void ExplanationIcon::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A press anywhere on the box explains, also one that reaches the box without passing its
    // icon (the icon's own press arrives here too; showing twice changes nothing).
    if (tooltip_ != nullptr)
        tooltip_->tapped();
}

// Accepted like the press, so that a parent acting on releases does not see half a click.
void ExplanationIcon::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

// Qt delivers the second press of a quick pair as a double click. It is swallowed here without
// calling tapped() again.
void ExplanationIcon::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

QColor InfoIconButton::defaultColor() {
    QColor color = Qt::white;
    color.setAlphaF(0.3);
    return color;
}

InfoIconButton::InfoIconButton(const QString& message, Clock& clock, const QString& icon,
                               int iconSize, QColor iconColor, int boxSize, QWidget* parent)
    : ExplanationIcon(parent) {
    ConstrainedTooltip::Options options;
    options.waitDuration = std::chrono::milliseconds(500);
    setTooltip(wrap(*this, iconLabel(icon, iconSize, iconColor, boxSize), message, clock, options));
}

WarningIcon::WarningIcon(const QString& message, int iconSize, Clock& clock, QWidget* parent)
    : ExplanationIcon(parent) {
    ConstrainedTooltip::Options options;
    // Asks for the message above the icon; the wait keeps its default from Options.
    options.preferBelow = false;
    setTooltip(wrap(
        *this,
        iconLabel(QStringLiteral("warning_amber"), iconSize, QColor::fromRgba(color), iconSize),
        message, clock, options));
}

}  // namespace vg

#include "moc_info_icon_button.cpp"
