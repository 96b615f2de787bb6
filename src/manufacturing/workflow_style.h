#pragma once

#include <QRgb>
#include <QString>

class QIcon;
class QLabel;
class QPushButton;

namespace vg {

// The colours and small pieces shared by the workflow dialog's frame and its own steps.
class WorkflowStyle {
  public:
    static constexpr QRgb completed = 0xFF8AF28E;
    static constexpr QRgb current = 0xFF56CEF0;
    static constexpr QRgb error = 0xFFF07E7E;
    static constexpr QRgb panel = 0xFF354150;
    // The faint grey of inactive circles, connectors and borders.
    static constexpr QRgb faint = 0x33FFFFFF;
    static constexpr QRgb dimText = 0xFF9AA5B1;
    // The accent at 12 %: the background of the current entry and a chosen card.
    static constexpr QRgb currentFill = 0x1F56CEF0;
    static constexpr QRgb errorFill = 0x26F07E7E;
    static constexpr QRgb completedFill = 0x1F8AF28E;

    // Material icon code points used by the workflow's own views.
    struct Icon {
        static constexpr char32_t arrowBack = 0xe5c4;
        static constexpr char32_t arrowForward = 0xe5c8;
        static constexpr char32_t check = 0xe5ca;
        static constexpr char32_t checkCircle = 0xe86c;
        static constexpr char32_t close = 0xe5cd;
        static constexpr char32_t errorOutline = 0xe001;
        static constexpr char32_t skipNext = 0xe044;
        static constexpr char32_t manufacturing = 0xf049;
        static constexpr char32_t dashboard = 0xe871;
        static constexpr char32_t fitness = 0xeb43;
        static constexpr char32_t gymnastics = 0xe566;
        static constexpr char32_t cable = 0xefe6;
        static constexpr char32_t bluetooth = 0xe1a7;
        static constexpr char32_t info = 0xe88e;
        static constexpr char32_t schedule = 0xe8b5;
        static constexpr char32_t add = 0xe145;
        static constexpr char32_t devices = 0xe1b1;
        static constexpr char32_t tag = 0xe9ef;
        static constexpr char32_t usb = 0xe1e0;
        static constexpr char32_t memory = 0xe322;
        static constexpr char32_t tune = 0xe429;
        static constexpr char32_t label = 0xe892;
        static constexpr char32_t listAlt = 0xe0ee;
    };

    // "#rrggbb", or "rgba(…)" when the colour is not opaque.
    static QString css(QRgb color);
    // One icon as a label of the icons font in the colour.
    static QLabel* icon(char32_t codePoint, int pixels, QRgb color);
    static QString glyph(char32_t codePoint);
    // A label in the colour, the size and the weight.
    static QLabel* text(const QString& text, int pixels, QRgb color, bool bold = false);
    // The icon for a button.
    static QIcon buttonIcon(char32_t codePoint, QRgb color, int pixels = 18);
    // A flat button of the accent or the given colour: icon glyph and text.
    static void styleTextButton(QPushButton* button, QRgb color);
    // A raised button filled with the colour, dark text; grey when disabled.
    static void styleRaisedButton(QPushButton* button, QRgb fill);
};

}  // namespace vg
