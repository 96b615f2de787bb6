#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;
class QComboBox;
class QFrame;
class QLabel;
class QWidget;

// The look shared by the calibration screens: cards on the dark theme, filled and outlined
// buttons, and the status colours the screens name.
namespace vg::calibration_style {

inline const QColor cardBackground{0x35, 0x41, 0x50};
inline const QColor cardBorder{0x4A, 0x58, 0x68};
inline const QColor fieldBackground{0x25, 0x2F, 0x39};
inline const QColor text{0xF5, 0xF5, 0xF5};
inline const QColor mutedText{0x9E, 0x9E, 0x9E};
inline const QColor accent{0x56, 0xCE, 0xF0};
inline const QColor onAccent{0x0F, 0x22, 0x2B};
inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor red{0xEF, 0x53, 0x50};
inline const QColor infoBackground{0xE3, 0xF2, 0xFD};  // light blue
inline const QColor infoText{0x0D, 0x47, 0xA1};        // dark blue
inline const QColor successBackground{0xE8, 0xF5, 0xE9};
inline const QColor successText{0x1B, 0x5E, 0x20};
inline const QColor neutralBackground{0xEE, 0xEE, 0xEE};
inline const QColor neutralText{0x42, 0x42, 0x42};
inline const QColor errorBackground{0xFF, 0xEB, 0xEE};  // light red
inline const QColor errorText{0xB7, 0x1C, 0x1C};

// A rounded card of the panel colour (object name kept).
void styleCard(QFrame* frame);
// A rounded box of one colour with text of another.
void styleTintedBox(QFrame* frame, QColor background, QColor foreground);
// A drop-down list on a card.
void styleComboBox(QComboBox* combo);
// Bold title text of a card.
void styleTitle(QLabel* label);
// Small grey text.
void styleCaption(QLabel* label);
void styleFilledButton(QAbstractButton* button, QColor background = accent,
                       QColor foreground = onAccent);
void styleOutlinedButton(QAbstractButton* button, QColor color = accent);
// Fills `screen` with a vertically scrolling view of `column`, centred and at most
// `maxWidth` wide.
void placeInScrollingColumn(QWidget* screen, QWidget* column, int maxWidth);

// A value with `decimals` places, rounded as the stored records round.
QString fixed(double value, int decimals);

}  // namespace vg::calibration_style
