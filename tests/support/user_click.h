#pragma once

#include <QTest>
#include <QWidget>

namespace vg::test {

// Clicks the left button where a user would: the pointer comes to rest on the middle of the
// widget, through its window, so that the press lands on whatever is drawn there and travels
// as Qt delivers real presses (to the innermost widget, then outwards). False, and nothing
// pressed, when something else covers that point.
inline bool clickAsUser(QWidget& widget) {
    QWidget* window = widget.window();
    const QPoint at = widget.mapTo(window, widget.rect().center());
    QWidget* hit = window->childAt(at);
    if (hit != &widget && !widget.isAncestorOf(hit))
        return false;
    QTest::mouseMove(window->windowHandle(), at);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    return true;
}

}  // namespace vg::test
