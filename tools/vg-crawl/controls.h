#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace vg::crawl {

// One thing a user can press once: a button, a menu entry, a tab, a combo-box entry, a list
// item, a spin box's step, a clickable card.
struct Control {
    // Names the control the same way in every build of the same screen: the path of object
    // names (or class and place) from the window, the kind and the item.
    QString key;
    // For the report and expected-inert.txt: kind, class, object name and text.
    QString label;
    QPointer<QWidget> widget;
    QPointer<QAction> action;
    // Presses it as a user would.
    std::function<void()> press;
    // Puts a value-like control back as it was before the press (a tab, a check box, a combo
    // box, a spin box); none for a plain button.
    std::function<void()> undo;
};

// Every visible, enabled control inside `root` (and in the menus of its buttons), in the
// order of the widget tree. Skips `skip`'s widgets (the pickers another round presses).
std::vector<Control> findControls(QWidget* root, const std::function<bool(QWidget*)>& skip);

}  // namespace vg::crawl
