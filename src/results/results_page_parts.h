#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class QPushButton;

namespace vg {

// The pieces the results pages of jumps, isometric trials and pogo jumps build alike: the
// buttons of their rows.
namespace results_page_parts {

// A button of a page's row: fixed height, medium weight, pointing hand. The page styles it.
QPushButton* button(const QString& name, const QString& text, int height, int pointSize = 13);

// Runs the opener on each click; a missing opener does nothing.
void leadTo(QAbstractButton& button, std::function<void()> opener);

// "Back" with the white arrow of `iconSize`, leading to the recording page.
QPushButton* backButton(int height, int iconSize, std::function<void()> popToFirstRoute);

// "Save data" in the results blue, leading to the saving dialog. Disabled keeps the colour; only
// the text dims.
QPushButton* saveDataButton(int height, std::function<void()> openSaving);

}  // namespace results_page_parts

}  // namespace vg
