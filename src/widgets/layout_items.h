#pragma once

class QLayout;

namespace vg {

// Empties a layout that is about to be filled again: its widgets are hidden at once and deleted
// once control is back in the event loop, so that one whose signal led here (a tapped row) is not
// deleted under its own handler.
void dropLayoutItems(QLayout& layout);

}  // namespace vg
