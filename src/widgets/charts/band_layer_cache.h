#pragma once

#include <QImage>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <functional>

class QPainter;

namespace vg {

// A chart layer that changes rarely but is painted at every repaint of the chart (the bands:
// alpha-blended rectangles over the whole plot height). It is drawn once into an image of the
// plot's device pixels and copied by the repaints that follow, until what it shows changes: the
// device transform, the plot area, the axis ranges or the layer's own revision. The image's
// memory is kept across changes and grows only (with room to spare): fresh memory is faulted
// in page by page, which cost a redraw far more than the drawing itself.
class BandLayerCache {
  public:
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

    // Paints the layer that `draw` paints in the painter's coordinates (clipped to
    // `key.plot`): from the image when the key is unchanged, else drawn into it first. A
    // painter whose transform is more than a translation, scaling and scaling by the
    // screen's ratio gets `draw` straight.
    void paint(QPainter& painter, const Key& key, const std::function<void(QPainter&)>& draw);

    // Times the layer was drawn into the image, and times the image was made anew (tests).
    int drawCount() const { return drawCount_; }
    int allocationCount() const { return allocationCount_; }

  private:
    QImage image_;  // at least as large as the layer, which fills its top-left corner
    QRect layer_;   // the layer's device pixels
    Key key_;
    bool valid_ = false;
    int drawCount_ = 0;
    int allocationCount_ = 0;
};

}  // namespace vg
