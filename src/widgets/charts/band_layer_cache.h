#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <functional>

namespace vg {

// A chart layer that changes rarely but is painted at every repaint of the chart (the bands:
// alpha-blended rectangles over the whole plot height). It is drawn once into an image of the
// plot's device pixels and copied by the repaints that follow, until what it shows changes: the
// device transform, the plot area, the axis ranges or the layer's own revision. The image's
// memory is kept across changes and grows only (with room to spare): fresh memory is faulted
// in page by page, which cost a redraw far more than the drawing itself.
//
// Bands over the plot's whole height look the same on every pixel row inside it, so they are
// drawn on three rows only and the middle one is copied to the rows between: blending dozens
// of bands over every row of the plot held the UI thread for over 16 ms when a recording's
// final jumps came in.
class BandLayerCache {
  public:
    using Draw = std::function<void(QPainter&)>;

    // What the layer is made of, each clipped to the plot and either may be empty: `columns`
    // paints only what is the same on every whole pixel row of the plot (rectangles over its
    // whole height), `over` paints the rest on top of it.
    struct Drawing {
        Draw columns;
        Draw over;
    };

    struct Key {
        QTransform device;
        QRectF plot;
        double xMin = 0;
        double xMax = 0;
        double yMin = 0;
        double yMax = 0;
        std::uint64_t revision = 0;

        bool operator==(const Key& other) const = default;
    };

    // Paints the layer that `drawing` paints in the painter's coordinates (clipped to
    // `key.plot`): from the image when the key is unchanged, else drawn into it first. A
    // painter whose transform is more than a translation, scaling and scaling by the
    // screen's ratio gets the drawing straight.
    void paint(QPainter& painter, const Key& key, const Drawing& drawing);

    // Times the layer was drawn into the image, and times the image was made anew (tests).
    int drawCount() const { return drawCount_; }
    int allocationCount() const { return allocationCount_; }

  private:
    void redraw(const QPainter& painter, const Key& key, QRect pixels, const Drawing& drawing);
    void drawColumns(const QTransform& toImage, QPainter::RenderHints hints, const Draw& columns);

    QImage image_;  // at least as large as the layer, which fills its top-left corner
    QRect layer_;   // the layer's device pixels
    Key key_;
    bool valid_ = false;
    int drawCount_ = 0;
    int allocationCount_ = 0;
};

}  // namespace vg
