// The one turning progress ring: it turns on the clock only while shown.
#include "widgets/circular_progress.h"

#include <gtest/gtest.h>

#include "widget_test_fixture.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

class CircularProgressTest : public test::WidgetTest {};

TEST_F(CircularProgressTest, TurnsOnTheClockOnlyWhileShown) {
    auto* ring = new CircularProgress(clock_, 20, Qt::white, window_.get());
    ring->setStroke(2);
    EXPECT_EQ(ring->size(), QSize(20, 20));
    EXPECT_EQ(ring->stroke(), 2.0);
    ring->show();
    ASSERT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->isTurning());

    // A quarter turn every 250 ms, repainted about every frame.
    const qreal start = ring->angle();
    clock_.advance(100ms);
    const qreal later = ring->angle();
    EXPECT_NEAR(later - start, 36.0, 0.01);
    clock_.advance(150ms);
    EXPECT_NEAR(ring->angle() - start, 90.0, 0.01);
    clock_.advance(CircularProgress::turnTime);
    EXPECT_NEAR(ring->angle() - start, 90.0, 0.01);

    // Hidden, it stops, and leaves nothing waiting on the clock but the dropped frame.
    ring->hide();
    EXPECT_FALSE(ring->isTurning());
    clock_.advance(CircularProgress::frame);
    EXPECT_EQ(clock_.pendingCount(), 0u);
    // Hiding the window hides the ring too.
    ring->show();
    EXPECT_TRUE(ring->isTurning());
    window_->hide();
    EXPECT_FALSE(ring->isTurning());
}

TEST_F(CircularProgressTest, DrawsAThreeQuarterArcThatMoves) {
    auto* ring =
        new CircularProgress(clock_, 36, QColor(CircularProgress::defaultColor), window_.get());
    ring->show();
    EXPECT_EQ(ring->stroke(), 4.0);
    const auto accentPixels = [&] {
        const QImage picture = ring->grab().toImage();
        std::vector<bool> lit;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                lit.push_back(
                    test::near(picture.pixelColor(x, y), QColor(CircularProgress::defaultColor)));
        return lit;
    };
    const std::vector<bool> before = accentPixels();
    EXPECT_GT(std::count(before.begin(), before.end(), true), 50);
    clock_.advance(250ms);
    EXPECT_NE(accentPixels(), before);
    saveScreenshot(ring->grab(), QStringLiteral("circular_progress"));
}

}  // namespace
}  // namespace vg
