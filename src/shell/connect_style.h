#pragma once

#include <QColor>
#include <QString>
#include <string>

class QLabel;
class QLayout;
class QPushButton;
class QWidget;

namespace vg {

// The look shared by the connect dialog's tabs: text colours and sizes, the links and the
// device details.
namespace connect_style {

inline constexpr QRgb white = 0xFFFFFFFF;
// Secondary text on the dark panel.
inline constexpr QRgb dimmedWhite = 0xB3FFFFFF;
inline constexpr QRgb grey = 0xFF9E9E9E;
inline constexpr QRgb red = 0xFFF44336;
inline constexpr QRgb blue = 0xFF2196F3;
inline constexpr QRgb green = 0xFF4CAF50;
inline constexpr QRgb yellow = 0xFFFFEB3B;
inline constexpr QRgb lightBlue = 0xFF81D4FA;
// The size of the title style (device names) and of the body style (lists, notes).
inline constexpr int titlePixels = 18;
inline constexpr int bodyPixels = 14;
inline constexpr int smallPixels = 12;

QString q(const std::string& text);
// "#rrggbb" or "rgba(r, g, b, a)" for style sheets and rich text.
QString cssColor(QRgb color);
// A plain-text label in the colour, size and weight (400 normal, 500 medium, 700 bold).
QLabel* label(const QString& objectName, int pixelSize, QRgb color, int weight = 400,
              Qt::Alignment alignment = Qt::AlignHCenter);
// Sets colour, size and weight of a label made by label().
void restyle(QLabel& label, int pixelSize, QRgb color, int weight = 400);
// The underlined, light, dimmed-white 14-pixel link of the tabs ("Connect later", "Close").
QPushButton* link(const QString& objectName);
void styleLink(QPushButton& button);
// A fixed vertical gap.
QWidget* gap(int height);
// Puts `replacement` in the layout in place of `old`. The old widget may be in the middle of
// one of its own slots (a button that disconnected): it is hidden and taken out now, and
// deleted once control returns to the event loop.
void replaceWidget(QLayout& layout, QWidget* old, QWidget* replacement);

}  // namespace connect_style

}  // namespace vg
