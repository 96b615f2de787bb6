#pragma once

#include <QSize>
#include <QString>
#include <vector>

class QMenu;
class QWidget;

namespace vg::crawl {

// A text on screen that needs more room than it is given: cut at its widget's edge, or drawn
// past the edge of a parent that cuts it, with no ellipsis the widget chose to draw.
struct UnfitText {
    QString widget;  // class and object name, with the nearest named parent's when it has none
    QString part;    // where in the widget: empty for its own text, else "tab 2", "item 3,0"...
    QString text;    // the whole text, on one line
    QSize needed;
    QSize available;
    QString why;  // what cuts it: "its own size", "the edge of QFrame 'card'"...

    // "QLabel 'title' "Sprunghöhe": needs 120x17, has 96x17 (its own size)"
    QString describe() const;
    // The name an exception list matches: the widget, with the part after " / " when it has one.
    QString name() const;
};

// Every text in the visible widgets under `root` (itself included) that does not fit: labels
// (plain, rich and word-wrapped), buttons with their icons and menu arrows, drop-downs' shown
// entries, spin boxes' values, tab texts and the item views' shown items, each against the
// room its widget gives it and then against its parents' edges (up to a scrolled area); and
// the texts the application's own widgets draw themselves, against their box and clip. Texts
// a widget shortens on purpose with "…" pass when the whole text is in its tooltip; text
// fields that scroll and texts drawn scaled down to their box pass.
std::vector<UnfitText> findUnfitTexts(QWidget* root);

// A shown menu that runs past the edge of the window it belongs to.
std::vector<UnfitText> menuPastItsWindow(const QMenu& menu);

}  // namespace vg::crawl
