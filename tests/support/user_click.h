#pragma once

#include <QTest>
#include <QWidget>

namespace vg::test {

// The middle of the widget in its window's coordinates: where a user aims at it.
inline QPoint placeInWindow(const QWidget& widget) {
    return widget.mapTo(widget.window(), widget.rect().center());
}

// What a press on the middle of the widget lands on now: the widget itself or a child of it,
// or whatever else is drawn over that point.
inline QWidget* widgetAtPlaceOf(const QWidget& widget) {
    return widget.window()->childAt(placeInWindow(widget));
}

// Clicks the left button on the middle of the widget's place in its window, whatever is drawn
// there now: the pointer comes to rest there and the press travels as Qt delivers real presses
// (to the innermost widget at that point, then outwards), so that something standing over the
// widget takes it.
inline void clickOnPlaceOf(QWidget& widget) {
    QWindow* window = widget.window()->windowHandle();
    const QPoint at = placeInWindow(widget);
    QTest::mouseMove(window, at);
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
}

// Clicks the left button where a user would, on the middle of the widget. False, and nothing
// pressed, when something else covers that point.
inline bool clickAsUser(QWidget& widget) {
    QWidget* hit = widgetAtPlaceOf(widget);
    if (hit != &widget && !widget.isAncestorOf(hit))
        return false;
    clickOnPlaceOf(widget);
    return true;
}

}  // namespace vg::test
