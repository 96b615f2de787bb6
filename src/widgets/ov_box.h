#pragma once

#include <QColor>
#include <QWidget>

namespace vg {

// The standard panel decoration of the application: a rounded fill (radius 10, 0xFF354150 by
// default) and, unless switched off, one soft shadow of black at 0x45 alpha, 3 pixels down,
// blur 6. The widget paints the decoration behind its children; the shadow is drawn inside
// its own margin at the bottom, so the panel keeps its size.
class OvBox : public QWidget {
  public:
    static constexpr QRgb defaultColor = 0xFF354150;
    static constexpr int defaultRadius = 10;
    static constexpr QRgb shadowColor = 0x45000000;
    static constexpr int shadowOffset = 3;
    static constexpr int shadowBlur = 6;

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
