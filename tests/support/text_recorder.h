/*
 * Text that a QPainter draws on the recorder reaches the nested engine's drawTextItem, which
 * converts its place to device pixels and appends it to the public list in drawing order. Paths,
 * polygons and pixmaps are accepted and dropped. The device answers metric with its given size and
 * a fixed resolution, so no screen is consulted.
 */
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

namespace vg::test {

// A paint device that draws nothing and keeps where each text drawn on it goes, in its own
// pixels, and the room the painter gave it (the device, within the painter's clip).
class TextRecorder : public QPaintDevice {
  public:
    struct Drawn {
        QString text;
        QRectF rect;
        QRectF room;
    };

    explicit TextRecorder(QSize size) : size_(size), engine_(*this) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<Drawn> drawn;

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                // Fixes how point sizes become pixels: 12 pt gives 12 / 72 * 96 = 16 pixels.
                return 96;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return 0;
        }
    }

  private:
    class Engine : public QPaintEngine {
      public:
        explicit Engine(TextRecorder& recorder) : recorder_(recorder) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return QPaintEngine::User; }

        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            const QPainter& painter = *state->painter();
            const QTransform toDevice = painter.combinedTransform();
            // Qt passes the left end of the baseline, so the top lies one ascent higher: baseline
            // 20, ascent 12 and descent 4 give 8 to 24.
            const QRectF text(at.x(), at.y() - item.ascent(), item.width(),
                              item.ascent() + item.descent());
            QRectF room(QPointF(0, 0), QSizeF(recorder_.size_));
            // Without a clip the bounding rectangle is empty and would leave no room. It is in the
            // painter's logical coordinates, hence the mapping.
            if (painter.hasClipping())
                room &= toDevice.mapRect(painter.clipBoundingRect());
            recorder_.drawn.push_back({item.text(), toDevice.mapRect(text), room});
        }

      private:
        TextRecorder& recorder_;
    };

    QSize size_;
    // Mutable because paintEngine() is const but must return a non-const engine.
    mutable Engine engine_;
};

}  // namespace vg::test
