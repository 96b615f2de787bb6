#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;

namespace vg {

// The look of the buttons of the live pages' recording rows: 42 pixels high, white text on
// the standard button grey, text of a disabled button 0xFF252F39.
namespace recording_button_style {

inline constexpr QRgb buttonGrey = 0xFF535C68;
inline constexpr QRgb enabledText = 0xFFF5F5F5;
inline constexpr QRgb disabledText = 0xFF252F39;
inline constexpr int height = 42;
inline constexpr int radius = 6;

// Applies the look to the button.
void apply(QAbstractButton& button);

}  // namespace recording_button_style

}  // namespace vg
