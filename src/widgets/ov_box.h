#pragma once

#include <QColor>
#include <QWidget>

#include "widgets/ov_box_decoration.h"

namespace vg {

// The standard panel look of OvBoxDecoration (a rounded fill, radius 10, 0xFF354150 by default,
// and unless switched off one soft shadow), painted by the widget behind its children rather
// than set as a style sheet and a drop-shadow effect: the live pages repaint their panels many
// times a second, and a painted shadow costs far less than an effect's offscreen pass. The
// shadow is drawn inside the widget's own margin at the bottom, so the panel keeps its size.
class OvBox : public QWidget {
  public:
    static constexpr QRgb defaultColor = 0xFF354150;
    static constexpr int defaultRadius = 10;
    static constexpr QRgb shadowColor = qRgba(0, 0, 0, OvBoxDecoration::shadowAlpha);
    static constexpr int shadowOffset = OvBoxDecoration::shadowOffsetY;
    static constexpr int shadowBlur = OvBoxDecoration::shadowBlur;

    explicit OvBox(QWidget* parent = nullptr, bool withShadow = true, QRgb color = defaultColor,
                   int radius = defaultRadius);

    void setWithShadow(bool withShadow);
    bool withShadow() const { return withShadow_; }
    void setColor(QRgb color);
    QRgb color() const { return color_; }
    // The area the fill covers (the shadow lies outside it).
    QRect panelRect() const;

    // Paints the decoration into `rect` (used by views that draw it themselves).
    static void paint(QPainter& painter, const QRectF& rect, QColor color, qreal radius,
                      bool withShadow);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool withShadow_;
    QRgb color_;
    int radius_;
};

}  // namespace vg
