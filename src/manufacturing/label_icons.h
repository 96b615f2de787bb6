#pragma once

#include <QColor>
#include <QPixmap>

namespace vg {

// The small pictures of the label screens, drawn here in one colour at the screen's pixel
// ratio.
class LabelIcons {
  public:
    // Three finder squares and a few modules: a QR code.
    static QPixmap qrCode(int size, const QColor& color, qreal pixelRatio = 2);
    // A printer with a sheet coming out.
    static QPixmap printer(int size, const QColor& color, qreal pixelRatio = 2);
    // A circle, a triangle and two squares: product categories.
    static QPixmap category(int size, const QColor& color, qreal pixelRatio = 2);
};

}  // namespace vg
