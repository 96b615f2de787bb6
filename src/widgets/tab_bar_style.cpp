/*
 * Builds the style sheet of a tab bar from one accent colour, used as a hex name for the lines and
 * as separate channels for the translucent hover.
 */
#include "widgets/tab_bar_style.h"

namespace vg {

QString tabBarStyle(QRgb accent) {
    // 0xFF56CEF0 gives #56cef0 and 86, 206, 240.
    const QColor colour = QColor::fromRgba(accent);
    return QStringLiteral(
               "QTabBar { border-bottom: 1px solid %1; }"
               "QTabBar::tab { color: rgba(255,255,255,77); font-size: 13px;"
               " background: transparent; padding: 10px 24px; border: none; }"
               "QTabBar::tab:selected { color: white; font-size: 14px;"
               " font-weight: bold; border-bottom: 2px solid %1; }"
               "QTabBar::tab:hover { background: rgba(%2,%3,%4,51); }")
        .arg(colour.name())
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

}  // namespace vg
