#pragma once

#include <QColor>
#include <QString>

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
    static constexpr int panelRadius = 12;

    // A plain-text label in the light text colour.
    static QLabel* text(const QString& text, int pixels, bool bold = false,
                        const QString& objectName = {});
    // A rounded panel in the panel colour; its children keep their own look.
    static QFrame* panel(const QString& objectName, QRgb fill);
    // A button with an accent outline (Preview, Save, Detect).
    static void styleOutlined(QPushButton* button);
    // A button filled with the colour and white text (Print).
    static void styleFilled(QPushButton* button, QRgb fill);
    // A flat button that reads like a link (Skip Printing).
    static void styleText(QPushButton* button);
    static BusyButton* outlinedBusyButton(const QString& text, const QString& busyText,
                                          const QString& objectName);
    // A thin horizontal line.
    static QFrame* divider();
    static QString rgb(QRgb color);
};

}  // namespace vg
