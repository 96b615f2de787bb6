#pragma once

#include <QString>
#include <functional>

#include "platform/required_action.h"

class QAbstractButton;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace vg {

// The pieces the results pages of jumps, isometric trials and pogo jumps build alike: the
// buttons of their rows, the "Analysing..." indicator, the scrolled body and its padding.
namespace results_page_parts {

// A button of a page's row: fixed height, medium weight, pointing hand. The page styles it.
QPushButton* button(const QString& name, const QString& text, int height, int pointSize = 13);

// Runs the opener on each click.
void leadTo(QAbstractButton& button, RequiredAction<void()> opener);

// "Back" with the white arrow of `iconSize`, leading to the recording page.
QPushButton* backButton(int height, int iconSize, RequiredAction<void()> popToFirstRoute);

// "Save data" in the results blue, leading to the saving dialog. Disabled keeps the colour; only
// the text dims.
QPushButton* saveDataButton(int height, RequiredAction<void()> openSaving);

// "Analysing..." over an endless progress bar, centred between two stretches.
void addAnalysingIndicator(QVBoxLayout& column);

// A frameless scroll area showing `body` at the top, centred once the area is wider than the
// body's maximum width.
QScrollArea* centredScroll(const QString& name, QWidget* body);

// 9 around the body in a window narrower than `compactBelow`, 20 otherwise; measured on the
// page's window (on the page itself while it is the window).
int windowPadding(const QWidget& page, int compactBelow);

// Leaves comparison mode with an empty selection (the jump and the isometric sources alike).
template <class Source>
void leaveComparisonMode(Source& source) {
    source.clearComparisonSelection();
    if (source.comparisonMode())
        source.toggleComparisonMode();
}

}  // namespace results_page_parts

}  // namespace vg
