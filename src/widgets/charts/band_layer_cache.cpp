#include "widgets/charts/band_layer_cache.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vg {
namespace {

// Pixels of room the image grows by, so that a plot that widens by a label's width reuses it.
constexpr int growStep = 128;

}  // namespace

void BandLayerCache::paint(QPainter& painter, const Key& key,
                           const std::function<void(QPainter&)>& draw) {
    // Rotated or sheared painters (none of the app's) are drawn straight.
    if (key.device.type() > QTransform::TxScale) {
        draw(painter);
        return;
    }
    if (!valid_ || !(key == key_)) {
        const QRect pixels = key.device.mapRect(key.plot).toAlignedRect();
        if (pixels.isEmpty()) {
            valid_ = false;
            return;
        }
        if (image_.width() < pixels.width() || image_.height() < pixels.height()) {
            const auto roomy = [](int needed, int held) {
                return std::max(held, (needed + growStep - 1) / growStep * growStep);
            };
            image_ = QImage(roomy(pixels.width(), image_.width()),
                            roomy(pixels.height(), image_.height()),
                            QImage::Format_ARGB32_Premultiplied);
            ++allocationCount_;
        }
        image_.fill(Qt::transparent);
        QPainter layer(&image_);
        layer.setRenderHints(painter.renderHints());
        // The same device transform, moved to the image's origin: the pixels come out as
        // they would on the painter's own device.
        layer.setTransform(key.device * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
        draw(layer);
        layer_ = pixels;
        key_ = key;
        valid_ = true;
        ++drawCount_;
    }
    // A copy at whole device pixels. The device transform may hold more than the world
    // transform (a widget painted into its window's picture is moved there by its offset),
    // so the image is placed through the whole of it, not at the world's origin.
    bool invertible = false;
    const QTransform deviceToLogical = painter.deviceTransform().inverted(&invertible);
    if (!invertible) {
        draw(painter);
        return;
    }
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(layer_.left(), layer_.top()) *
                              deviceToLogical * painter.worldTransform());
    painter.drawImage(QPoint(0, 0), image_, QRect(QPoint(0, 0), layer_.size()));
    painter.restore();
}

}  // namespace vg
