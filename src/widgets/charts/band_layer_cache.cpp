#include "widgets/charts/band_layer_cache.h"

#include <QPainter>
#include <cmath>

namespace vg {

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
        if (image_.size() != pixels.size())
            image_ = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        QPainter layer(&image_);
        layer.setRenderHints(painter.renderHints());
        // The same device transform, moved to the image's origin: the pixels come out as
        // they would on the painter's own device.
        layer.setTransform(key.device * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
        draw(layer);
        origin_ = pixels.topLeft();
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
    painter.setWorldTransform(QTransform::fromTranslate(origin_.x(), origin_.y()) *
                              deviceToLogical * painter.worldTransform());
    painter.drawImage(QPoint(0, 0), image_);
    painter.restore();
}

}  // namespace vg
