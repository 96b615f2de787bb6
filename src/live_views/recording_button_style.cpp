/*
 * Gives a button the shared look of the recording rows through a fixed height, a cursor and a
 * style sheet filled from the header's constants.
 */
#include "live_views/recording_button_style.h"

#include <QAbstractButton>

namespace vg::recording_button_style {

void apply(QAbstractButton& button) {
    // Drops the alpha byte for the style sheet: 0xFF535C68 becomes #535c68.
    const auto hex = [](QRgb rgb) { return QColor::fromRgba(rgb).name(QColor::HexRgb); };
    button.setFixedHeight(height);
    button.setCursor(Qt::PointingHandCursor);
    button.setStyleSheet(QStringLiteral("QAbstractButton { background: %1; color: %2; border: none;"
                                        " border-radius: %4px; padding: 0 16px; font-weight: 500; }"
                                        "QAbstractButton:disabled { color: %3; }"
                                        "QAbstractButton:hover:enabled { background: #5F6976; }")
                             .arg(hex(buttonGrey), hex(enabledText), hex(disabledText))
                             .arg(radius));
}

}  // namespace vg::recording_button_style
