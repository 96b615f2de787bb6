#include "widgets/charts/band_layer_cache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <functional>

#include "support/qt_application.h"

namespace vg {
namespace {

const QRectF kPlot(20.5, 10.25, 300.5, 180.75);

// Overlapping translucent bands over the plot's height and a dashed line, at fractional
// positions, clipped to the plot as the chart's band layer is.
void drawBands(QPainter& painter) {
    painter.setClipRect(kPlot);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRectF(40.3, kPlot.top(), 80.6, kPlot.height()), QColor(0, 200, 255, 60));
    painter.fillRect(QRectF(100.7, kPlot.top(), 500, kPlot.height()), QColor(255, 120, 0, 90));
    QPen pen(QColor(255, 255, 255, 200), 1.5);
    pen.setDashPattern({4, 2});
    painter.setPen(pen);
    painter.drawLine(QPointF(kPlot.left(), 77.3), QPointF(kPlot.right(), 77.3));
}

QImage background(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 34, 40));
    return image;
}

// What `paint` paints over the background, antialiased and at the screen's ratio `scale`.
QImage painted(QSize size, double scale, const std::function<void(QPainter&)>& paint) {
    QImage image = background(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    paint(painter);
    painter.end();
    return image;
}

int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                largest = std::max(largest, std::abs(d));
        }
    }
    return largest;
}

BandLayerCache::Key keyFor(const QPainter& painter, std::uint64_t revision = 1) {
    return {.device = painter.deviceTransform(),
            .plot = kPlot,
            .xMin = 0,
            .xMax = 10,
            .yMin = 0,
            .yMax = 1000,
            .revision = revision};
}

TEST(BandLayerCache, CopiesWhatDrawingStraightGivesAndDrawsOnlyWhenTheKeyChanges) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QSize size(static_cast<int>(360 * scale), static_cast<int>(220 * scale));
        const QImage straight = painted(size, scale, drawBands);
        BandLayerCache cache;
        for (int repaint = 0; repaint < 3; ++repaint) {
            const QImage cached = painted(size, scale, [&](QPainter& painter) {
                cache.paint(painter, keyFor(painter), {.over = drawBands});
            });
            EXPECT_LE(largestDifference(cached, straight), 2) << "repaint " << repaint;
        }
        EXPECT_EQ(cache.drawCount(), 1);

        QImage again = background(size);
        QPainter painter(&again);
        painter.scale(scale, scale);
        cache.paint(painter, keyFor(painter, 2), {.over = drawBands});
        EXPECT_EQ(cache.drawCount(), 2) << "new bands are drawn again";
    }
}

// A plot that shrinks and widens again by a label's width (a live chart's axis labels) reuses
// the image it has, and what is copied is still what drawing straight gives: nothing of the
// larger layer before it shows.
TEST(BandLayerCache, APlotThatChangesSizeReusesTheImageAndCopiesOnlyItsOwnLayer) {
    const QSize size(360, 220);
    BandLayerCache cache;
    const QRectF shapes[] = {kPlot, kPlot.adjusted(0, 0, -40, -20), kPlot.adjusted(0, 0, 12, 6),
                             kPlot.adjusted(8, 4, -60, -30)};
    for (const QRectF& plot : shapes) {
        const auto draw = [&](QPainter& painter) {
            painter.setClipRect(plot);
            painter.setPen(Qt::NoPen);
            painter.fillRect(QRectF(40.3, plot.top(), 80.6, plot.height()),
                             QColor(0, 200, 255, 60));
            painter.fillRect(QRectF(100.7, plot.top(), 500, plot.height()),
                             QColor(255, 120, 0, 90));
        };
        const QImage straight = painted(size, 1, draw);
        const QImage cached = painted(size, 1, [&](QPainter& painter) {
            BandLayerCache::Key key = keyFor(painter);
            key.plot = plot;
            cache.paint(painter, key, {.over = draw});
        });
        EXPECT_LE(largestDifference(cached, straight), 2) << plot.width() << " x " << plot.height();
    }
    EXPECT_EQ(cache.drawCount(), 4);
    EXPECT_EQ(cache.allocationCount(), 1);
}

// Bands over the plot's height are drawn on a few rows and copied to the others: the copy
// still gives what blending every row gives, at the plot's partly covered first and last rows
// too, on plots from one row to many, at the screen's ratio of 1 and 2.
TEST(BandLayerCache, BandsDrawnOnAFewRowsGiveWhatBlendingEveryRowGives) {
    const QRectF plots[] = {kPlot,
                            QRectF(20, 10, 300, 180),
                            QRectF(20.5, 10.6, 300, 0.3),
                            QRectF(20.5, 10.6, 300, 1.2),
                            QRectF(20.5, 10.75, 300, 2.5),
                            QRectF(20.5, 10.0, 300, 3.0)};
    for (const double scale : {1.0, 2.0}) {
        for (const QRectF& plot : plots) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", plot height "
                                            << plot.height() << " from " << plot.top());
            const auto columns = [&](QPainter& painter) {
                painter.setClipRect(plot);
                painter.setPen(Qt::NoPen);
                for (int band = 0; band < 40; ++band)
                    painter.fillRect(QRectF(25.3 + band * 7.1, plot.top(), 9.4, plot.height()),
                                     QColor(band * 6, 200 - band * 3, 255, 40 + band));
            };
            const auto over = [&](QPainter& painter) {
                painter.setClipRect(plot);
                painter.fillRect(QRectF(plot.left(), plot.top() + 0.4 * plot.height(), plot.width(),
                                        0.2 * plot.height()),
                                 QColor(255, 255, 255, 70));
            };
            const QSize size(static_cast<int>(360 * scale), static_cast<int>(220 * scale));
            const QImage straight = painted(size, scale, [&](QPainter& painter) {
                columns(painter);
                over(painter);
            });
            const QImage cached = painted(size, scale, [&](QPainter& painter) {
                BandLayerCache::Key key = keyFor(painter);
                key.plot = plot;
                BandLayerCache cache;
                cache.paint(painter, key, {.columns = columns, .over = over});
            });
            EXPECT_LE(largestDifference(cached, straight), 2);
        }
    }
}

// A widget that paints the bands over its background, through a cache or straight.
class BandWidget final : public QWidget {
  public:
    BandWidget(BandLayerCache* cache, QWidget* parent) : QWidget(parent), cache_(cache) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(30, 34, 40));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(3, 2);
        if (cache_ != nullptr)
            cache_->paint(painter, keyFor(painter), {.over = drawBands});
        else
            drawBands(painter);
    }

  private:
    BandLayerCache* cache_;
};

// A widget painted into its window's picture (a grab, a render) paints through a painter
// redirected to the window's image, moved there by the widget's offset beyond the painter's
// own transform. The copy lands where drawing straight would, not moved once more.
TEST(BandLayerCache, ACopyInAWindowsPictureLandsWhereDrawingStraightWould) {
    test::qtApplication();
    const auto picture = [](BandLayerCache* cache) {
        QWidget window;
        window.resize(520, 360);
        auto* bands = new BandWidget(cache, &window);
        bands->setGeometry(140, 110, 360, 220);
        return window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const QImage straight = picture(nullptr);
    BandLayerCache cache;
    for (int repaint = 0; repaint < 2; ++repaint)
        EXPECT_LE(largestDifference(picture(&cache), straight), 2) << "repaint " << repaint;
}

TEST(BandLayerCache, ARotatedPainterDrawsStraight) {
    QImage image = background(QSize(360, 220));
    QPainter painter(&image);
    painter.rotate(10);
    BandLayerCache cache;
    int drawn = 0;
    cache.paint(painter, keyFor(painter), {.over = [&](QPainter& p) {
                    ++drawn;
                    drawBands(p);
                }});
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(cache.drawCount(), 0);
}

}  // namespace
}  // namespace vg
