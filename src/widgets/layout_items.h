#pragma once

#include <utility>
#include <vector>

class QBoxLayout;
class QLayout;
class QWidget;

namespace vg {

// Empties a layout that is about to be filled again: its widgets are hidden at once and deleted
// once control is back in the event loop, so that one whose signal led here (a tapped row) is not
// deleted under its own handler.
void dropLayoutItems(QLayout& layout);

// Shows each widget whose flag is set and hides the others, all of them in the layout, and lays
// the layout out once at the end. Shown one by one in a shown layout, each widget would lay
// the whole layout out again: with hundreds of rows a search took tens of milliseconds more.
// Nothing happens when every widget already is as asked.
void setLayoutWidgetsVisible(QLayout& layout,
                             const std::vector<std::pair<QWidget*, bool>>& widgets);

// Adds a column of fixed width centred across the layout, whose height is worked out at that
// width. Added with a centring alignment alone, the column is asked for its height at the
// layout's whole width, where its wrapping texts take fewer lines than they take in it: the
// rows below them are then squeezed under their height.
void addCentredColumn(QBoxLayout& layout, QWidget* column);

// Shows or hides a widget that a layout takes after it is built. Shown before that, without a
// parent, it would open for a moment as a window of its own and take the activation from the
// application's window: until then it is only hidden, and the layout that takes it shows it
// unless it was hidden.
void setVisibleOnceLaidOut(QWidget& widget, bool visible);

}  // namespace vg
