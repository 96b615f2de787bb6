#pragma once

#include <QSizeF>
#include <QWidget>

#include "widgets/cop_plate/force_plate_painter.h"

class QScrollArea;

namespace vg {

class CopPlateCanvas;

// A to-scale drawing of one or two force plates with their centres of pressure, traces and
// ellipses (see `CopPlateInputs`). The drawing keeps the plates' aspect ratio, is at least
// 200 pixels high and is centred in the space it is given; when that space is lower than the
// drawing, the drawing scrolls vertically.
class DualPlateCOPVisualisation : public QWidget {
    Q_OBJECT

  public:
    static constexpr double singlePlateAspect = 350.0 / 500.0;
    static constexpr double dualPlateAspect = 730.0 / 500.0;
    static constexpr double minimumDrawingHeight = 200.0;
    // Room around the drawing for the outer half of the plate outlines, in pixels.
    static constexpr int drawingMargin = 2;

    // How a drawing fits into the space available to it.
    struct Layout {
        QSizeF size;       // the drawing, in pixels
        double scale = 1;  // pixels per plate millimetre
        bool scrolls = false;
    };
    static Layout layoutFor(QSizeF available, bool singlePlate);

    explicit DualPlateCOPVisualisation(CopPlateInputs inputs, QWidget* parent = nullptr);

    // Takes new inputs; the drawing repaints only when they draw differently.
    void setInputs(CopPlateInputs inputs);
    const CopPlateInputs& inputs() const;

    // The drawing as laid out for the widget's current size.
    Layout currentLayout() const { return layout_; }
    QWidget* drawingWidget() const;
    QScrollArea* scrollArea() const { return scrollArea_; }
    // How many times the drawing has been painted (repaints that were skipped are not).
    int paintCount() const;
    // Times the picture itself was drawn; a repaint of an unchanged picture only copies it.
    int pictureCount() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void relayout();

    QScrollArea* scrollArea_;
    CopPlateCanvas* canvas_;
    Layout layout_;
};

}  // namespace vg
