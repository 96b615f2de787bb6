#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace vg {

// The standard panel look: a fill, four rounded corners and, optionally, one soft shadow
// (black at alpha 0x45, 3 pixels down, blur 6, no spread).
struct OvBoxDecoration {
    int borderRadius = 10;
    QColor color = QColor::fromRgba(0xFF354150);
    bool withShadow = true;

    static constexpr int shadowAlpha = 0x45;
    static constexpr int shadowOffsetY = 3;
    static constexpr int shadowBlur = 6;

    // Fill and corners as a style sheet rule for the widget's own object name.
    QString styleSheet(const QString& objectName) const;
    // Gives the widget this look (its object name must be set); without a shadow any drop
    // shadow the widget had is removed.
    void applyTo(QWidget& widget) const;
};

struct OvBoxDecorationOptions {
    int borderRadius = 10;
    QColor color = QColor::fromRgba(0xFF354150);
    bool withShadow = true;
};

OvBoxDecoration ovBoxDecoration(const OvBoxDecorationOptions& options = {});

// Drops an elevation shadow under the widget: black, the stronger the higher the elevation.
void applyElevation(QWidget& widget, int elevation);

}  // namespace vg
