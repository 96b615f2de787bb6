#pragma once

#include <QColor>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace vg {

class BusyButton;

// The look shared by the label screens on the dark theme: rounded panels, titles, the
// outlined and filled buttons and the colours of their states.
class LabelViewStyle {
  public:
    static constexpr QRgb orange = 0xFFFF9800;
    static constexpr QRgb green = 0xFF4CAF50;
    static constexpr QRgb mutedText = 0xFFB0BEC5;
    // Grey at a quarter: the fill of a disabled filled button on any background.
    static constexpr QRgb disabledFill = 0x409E9E9E;
    // The accent at 15 %: highlighted lines.
    static constexpr QRgb highlight = 0x2656CEF0;
    static constexpr int panelRadius = 12;

    // A plain-text label in the light text colour.
    static QLabel* text(const QString& text, int pixels, bool bold = false,
                        const QString& objectName = {});
    // A smaller label in the muted colour: field captions and notes.
    static QLabel* caption(const QString& text, const QString& objectName = {});
    // A rounded panel in the panel colour; its children keep their own look.
    static QFrame* panel(const QString& objectName, QRgb fill);
    // A button with an accent outline (Preview, Save, Detect).
    static void styleOutlined(QPushButton* button);
    // Fills `screen` with a frameless view of `content` that scrolls vertically only.
    static void scrollVertically(QWidget* screen, QWidget* content);
    // A button filled with the colour and white text (Print).
    static void styleFilled(QPushButton* button, QRgb fill);
    // A flat button that reads like a link (Skip Printing).
    static void styleText(QPushButton* button);
    static BusyButton* outlinedBusyButton(const QString& text, const QString& busyText,
                                          const QString& objectName);
    // A drop-down in the dark colours, its list too. The style draws box and arrow (a style
    // sheet would replace the arrow).
    static void styleDropDown(QComboBox* box);
    // The widget keeps its place while hidden: the controls around it stay where they are
    // when it comes and goes.
    static void keepPlaceWhenHidden(QWidget* widget);
    // Fills the widget with the dialog colour, its corners rounded (call from paintEvent).
    static void paintDialog(QWidget& dialog);
    // A thin horizontal line.
    static QFrame* divider();
    // The widget keeps its room in the layout while hidden, so that the controls around it do
    // not move when it comes and goes.
    static void keepRoomWhenHidden(QWidget* widget);
    // The colour for a style sheet: "#rrggbb"; rgba() keeps its alpha.
    static QString rgb(QRgb color);
    static QString rgba(QRgb color);
};

}  // namespace vg
