#include "widgets/charts/band_layer_cache.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace vg {
namespace {

// Pixels of room the image grows by, so that a plot that widens by a label's width reuses it.
constexpr int growStep = 128;

// Paints both parts of the drawing straight on the painter.
void drawStraight(QPainter& painter, const BandLayerCache::Drawing& drawing) {
    if (drawing.columns)
        drawing.columns(painter);
    if (drawing.over)
        drawing.over(painter);
}

}  // namespace

void BandLayerCache::paint(QPainter& painter, const Key& key, const Drawing& drawing) {
    // Rotated or sheared painters (none of the app's) are drawn straight.
    if (key.device.type() > QTransform::TxScale) {
        drawStraight(painter, drawing);
        return;
    }
    if (!valid_ || !(key == key_)) {
        const QRect pixels = key.device.mapRect(key.plot).toAlignedRect();
        if (pixels.isEmpty()) {
            valid_ = false;
            return;
        }
        redraw(painter, key, pixels, drawing);
    }
    // A copy at whole device pixels. The device transform may hold more than the world
    // transform (a widget painted into its window's picture is moved there by its offset),
    // so the image is placed through the whole of it, not at the world's origin.
    bool invertible = false;
    const QTransform deviceToLogical = painter.deviceTransform().inverted(&invertible);
    if (!invertible) {
        drawStraight(painter, drawing);
        return;
    }
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(layer_.left(), layer_.top()) *
                              deviceToLogical * painter.worldTransform());
    painter.drawImage(QPoint(0, 0), image_, QRect(QPoint(0, 0), layer_.size()));
    painter.restore();
}

void BandLayerCache::redraw(const QPainter& painter, const Key& key, QRect pixels,
                            const Drawing& drawing) {
    if (image_.width() < pixels.width() || image_.height() < pixels.height()) {
        const auto roomy = [](int needed, int held) {
            return std::max(held, (needed + growStep - 1) / growStep * growStep);
        };
        image_ =
            QImage(roomy(pixels.width(), image_.width()), roomy(pixels.height(), image_.height()),
                   QImage::Format_ARGB32_Premultiplied);
        ++allocationCount_;
    }
    image_.fill(Qt::transparent);
    layer_ = pixels;
    // The same device transform, moved to the image's origin: the pixels come out as they
    // would on the painter's own device.
    const QTransform toImage =
        key.device * QTransform::fromTranslate(-pixels.left(), -pixels.top());
    if (drawing.columns)
        drawColumns(toImage, painter.renderHints(), drawing.columns);
    if (drawing.over) {
        QPainter layer(&image_);
        layer.setRenderHints(painter.renderHints());
        layer.setTransform(toImage);
        drawing.over(layer);
    }
    key_ = key;
    valid_ = true;
    ++drawCount_;
}

void BandLayerCache::drawColumns(const QTransform& toImage, QPainter::RenderHints hints,
                                 const Draw& columns) {
    // The first and last rows may be covered by the plot in part, and so differ; every row
    // between is covered whole and is the same as the second.
    const int rows = layer_.height();
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const auto drawRow = [&](int row) {
        QImage line(bits + row * stride, layer_.width(), 1, stride, image_.format());
        QPainter painter(&line);
        painter.setRenderHints(hints);
        painter.setTransform(toImage * QTransform::fromTranslate(0, -row));
        columns(painter);
    };
    drawRow(0);
    if (rows > 1)
        drawRow(1);
    if (rows > 2)
        drawRow(rows - 1);
    const auto bytes = static_cast<std::size_t>(layer_.width()) * sizeof(QRgb);
    for (int row = 2; row < rows - 1; ++row)
        std::memcpy(bits + row * stride, bits + stride, bytes);
}

}  // namespace vg
