/*
 * Fits the plate drawing into a widget, scrolls it when the space is too low and avoids drawing it
 * again without need. The inputs live in the canvas's painter, which is replaced as a whole when
 * inputs or size change. A replacement that draws differently drops the cached picture, and the
 * next paint event rebuilds it. Resizing and a change between one and two plates both go through
 * relayout, which computes the scale and sizes the canvas.
 */
#include "widgets/cop_plate/dual_plate_cop_visualisation.h"

#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "widgets/cop_plate/cop_plate_drawing.h"

namespace vg {

// The drawing itself: holds the current painter and paints it.
class CopPlateCanvas : public QWidget {
  public:
    // The painter starts with plates of size zero; the owner's constructor gives it real sizes
    // through relayout.
    explicit CopPlateCanvas(CopPlateInputs inputs, QWidget* parent)
        : QWidget(parent), painter_(std::move(inputs), 0, 0, 0) {
        setObjectName(QStringLiteral("copPlateCanvas"));
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

    const ForcePlatePainter& painter() const { return painter_; }
    int paintCount() const { return paintCount_; }
    int pictureCount() const { return pictureCount_; }

    // Repaints only when the new painter draws differently.
    void setPainter(ForcePlatePainter next) {
        // Compared before the move below, which overwrites the old painter. The new one is stored
        // even when nothing looks different, so that the inputs read back are the latest ones.
        const bool changed = next.shouldRepaint(painter_);
        painter_ = std::move(next);
        if (changed) {
            // A null picture cannot match the wanted size, which makes the next paint event draw
            // it anew.
            picture_ = QImage();
            update();
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        ++paintCount_;
        // A finished test's paths hold every sample, tens of thousands of points per plate:
        // the picture is drawn once and only copied by the repaints that follow.
        const qreal ratio = devicePixelRatioF();
        // Device pixels, rounded up: a width of 101 at a ratio of 1.5 gives 152. Moving to a
        // screen with another ratio therefore also renews the picture.
        const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                           static_cast<int>(std::ceil(height() * ratio)));
        if (picture_.size() != pixels || picture_.devicePixelRatio() != ratio)
            drawPicture(pixels, ratio);
        QPainter canvas(this);
        canvas.drawImage(QPointF(0, 0), picture_);
    }

  private:
    void drawPicture(QSize pixels, qreal ratio) {
        ++pictureCount_;
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, so that painting uses the widget's units and not device
        // pixels.
        picture_.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels, so it is cleared before anything is blended onto
        // it.
        picture_.fill(Qt::transparent);
        QPainter canvas(&picture_);
        // The outlines are stroked on the plates' edges; the margin keeps their outer half.
        canvas.translate(DualPlateCOPVisualisation::drawingMargin,
                         DualPlateCOPVisualisation::drawingMargin);
        painter_.paint(canvas);
    }

    ForcePlatePainter painter_;
    QImage picture_;
    int paintCount_ = 0;
    int pictureCount_ = 0;
};

// Fits the plates' aspect ratio into the space, limited by either height or width. Two plates in
// 400 by 100 are given a height of 200; 400 / 200 exceeds 1.46, so the width becomes 292, the
// scale 292 / 730 = 0.4, and the drawing scrolls because 200 > 100. The minimum height also keeps
// the division from meeting zero.
DualPlateCOPVisualisation::Layout DualPlateCOPVisualisation::layoutFor(QSizeF available,
                                                                       bool singlePlate) {
    const double ratio = singlePlate ? singlePlateAspect : dualPlateAspect;
    double height = std::max(available.height(), minimumDrawingHeight);
    double width = std::max(available.width(), 0.0);
    if (width / height > ratio)
        width = ratio * height;
    else
        height = width / ratio;
    const double unitsWide = singlePlate
                                 ? CopPlateDrawing::plateWidthMm
                                 : 2 * CopPlateDrawing::plateWidthMm + CopPlateDrawing::plateGapMm;
    return {QSizeF(width, height), width / unitsWide, height > available.height()};
}

DualPlateCOPVisualisation::DualPlateCOPVisualisation(CopPlateInputs inputs, QWidget* parent)
    : QWidget(parent),
      scrollArea_(new QScrollArea(this)),
      canvas_(new CopPlateCanvas(std::move(inputs), nullptr)) {
    setObjectName(QStringLiteral("dualPlateCOPVisualisation"));
    setMinimumSize(0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    scrollArea_->setObjectName(QStringLiteral("copPlateScrollArea"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea_->setAlignment(Qt::AlignCenter);
    // The canvas keeps the fixed size relayout gives it; a resizable widget would be stretched to
    // the viewport instead.
    scrollArea_->setWidgetResizable(false);
    // A thin bar like the app's card rows; the style's own would draw a hatched trough.
    scrollArea_->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; } "
        "QScrollBar:vertical { width: 4px; background: transparent; border: none; } "
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 90); border-radius: 2px; "
        "min-height: 20px; } "
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; } "
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; "
        "}"));
    scrollArea_->viewport()->setAutoFillBackground(false);
    scrollArea_->setWidget(canvas_);
    // Has to follow setWidget, which turns the automatic background on for the widget it takes
    // over.
    canvas_->setAutoFillBackground(false);
    column->addWidget(scrollArea_);
    relayout();
}

void DualPlateCOPVisualisation::setInputs(CopPlateInputs inputs) {
    // Must be worked out before the inputs are moved and the old painter is replaced.
    const bool plateCountChanged =
        inputs.isSinglePlate() != canvas_->painter().inputs().isSinglePlate();
    // The old sizes are carried over, so new data on the same number of plates needs no layout.
    canvas_->setPainter(ForcePlatePainter(std::move(inputs), canvas_->painter().plateWidth(),
                                          canvas_->painter().plateHeight(),
                                          canvas_->painter().plateGap()));
    if (plateCountChanged)
        relayout();
}

const CopPlateInputs& DualPlateCOPVisualisation::inputs() const {
    return canvas_->painter().inputs();
}

QWidget* DualPlateCOPVisualisation::drawingWidget() const {
    return canvas_;
}

int DualPlateCOPVisualisation::paintCount() const {
    return canvas_->paintCount();
}

int DualPlateCOPVisualisation::pictureCount() const {
    return canvas_->pictureCount();
}

void DualPlateCOPVisualisation::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void DualPlateCOPVisualisation::relayout() {
    // Refers into the painter that setPainter replaces; the new painter receives its own copy of
    // the inputs first.
    const CopPlateInputs& current = canvas_->painter().inputs();
    const QSizeF margins(2 * drawingMargin, 2 * drawingMargin);
    // Measured on this widget and not on the viewport, so a scroll bar that appears cannot change
    // the layout.
    layout_ = layoutFor(QSizeF(size()) - margins, current.isSinglePlate());
    const double k = layout_.scale;
    canvas_->setPainter(ForcePlatePainter(current, CopPlateDrawing::plateWidthMm * k,
                                          CopPlateDrawing::plateHeightMm * k,
                                          CopPlateDrawing::plateGapMm * k));
    // Rounded up so the last partial pixel is not cut off, with the margin added on both sides.
    canvas_->setFixedSize(static_cast<int>(std::ceil(layout_.size.width())) + 2 * drawingMargin,
                          static_cast<int>(std::ceil(layout_.size.height())) + 2 * drawingMargin);
}

}  // namespace vg

#include "moc_dual_plate_cop_visualisation.cpp"
