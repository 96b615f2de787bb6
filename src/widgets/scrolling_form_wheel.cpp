/*
 * Redirects wheel turns from unfocused drop-downs and spin boxes to the scrolling area around
 * them. An event filter on the application sees events before their widgets do. On Polish it
 * adjusts the focus policy, and on Wheel it looks for the enclosing area, sends that a copy of the
 * event and withholds the original.
 */
#include "widgets/scrolling_form_wheel.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QWheelEvent>

namespace vg {

namespace {

// Hands the wheel to the form's scrolling area, where it is under the pointer.
void scrollForm(QAbstractScrollArea& area, const QWheelEvent& wheel) {
    QWidget* viewport = area.viewport();
    // The copy needs its position in the viewport's coordinates; the rest is taken over unchanged.
    // The viewport is neither a drop-down nor a spin box, so the filter lets the copy through when
    // it meets it.
    QWheelEvent passed(viewport->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(),
                       wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(), wheel.modifiers(),
                       wheel.phase(), wheel.inverted(), wheel.source(), wheel.pointingDevice());
    QCoreApplication::sendEvent(viewport, &passed);
}

}  // namespace

ScrollingFormWheel::ScrollingFormWheel(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("scrolling_form_wheel"));
}

ScrollingFormWheel* ScrollingFormWheel::installForApplication(QObject& owner) {
    auto* filter = new ScrollingFormWheel(&owner);
    // The filter works only while a QCoreApplication exists, so the application must be created
    // before this call.
    QCoreApplication::instance()->installEventFilter(filter);
    return filter;
}

bool ScrollingFormWheel::takesValueFromWheel(const QObject* widget) {
    return qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

QAbstractScrollArea* ScrollingFormWheel::scrollingFormOf(const QWidget& widget) {
    if (widget.isWindow())
        return nullptr;
    // The window itself is still tested before the climb ends. A dialog's widget therefore never
    // scrolls a page of the window behind the dialog.
    for (QWidget* above = widget.parentWidget(); above != nullptr;
         above = above->isWindow() ? nullptr : above->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(above))
            return area;
    }
    return nullptr;
}

bool ScrollingFormWheel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish) {
        // Such widgets take the focus from the wheel by default; focus from a wheel that only
        // passes over them would make them take the next turn.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only the policy WheelFocus is replaced; a widget set to another policy, such as NoFocus,
        // keeps it.
        if (widget != nullptr && takesValueFromWheel(widget) &&
            widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel || !takesValueFromWheel(watched))
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->hasFocus())
        return false;
    // Outside a scrolling area there is nothing to scroll instead, so the widget keeps its usual
    // wheel behaviour even without the focus.
    QAbstractScrollArea* area = scrollingFormOf(*widget);
    if (area == nullptr)
        return false;
    scrollForm(*area, *static_cast<QWheelEvent*>(event));
    // Returning true keeps the event from the widget, and accepting it stops Qt from offering it
    // to the parents, which could scroll the form twice.
    event->accept();
    return true;
}

}  // namespace vg
