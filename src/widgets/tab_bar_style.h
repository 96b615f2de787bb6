#pragma once

#include <QColor>
#include <QString>

namespace vg {

// The app's tab bar on a dark page: dim texts, the selected tab white and bold over a line in
// the accent, a faint accent under the pointer, one thin accent line along the bar.
QString tabBarStyle(QRgb accent = 0xFF56CEF0);

}  // namespace vg
