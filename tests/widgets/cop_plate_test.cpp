/*
 * Paints force plate pictures off screen and judges them by sampling pixels, since the painter's
 * result can only be seen in its image. Most painting tests fill a CopPlateInputs, render it
 * through paintAtUnitScale and look for the left plate's blue or the right plate's orange. One
 * pixel equals one plate millimetre there, so the left plate covers x 0 to 349, the gap is 30
 * wide, and a right-plate point is its local position plus 380. The remaining tests check the
 * point mapping, the layout arithmetic, the live widget's scrolling and repaint counts, and the
 * wordmark service, whose single shared instance has to be reset around its test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <numbers>

#include "core/debug_log.h"
#include "platform/asset_locator.h"
#include "support/qt_application.h"
#include "widgets/cop_plate/cop_plate_drawing.h"
#include "widgets/cop_plate/dual_plate_cop_visualisation.h"
#include "widgets/cop_plate/force_plate_painter.h"
#include "widgets/cop_plate/svg_logo_service.h"

namespace vg {
namespace {

// Opaque, and used both to fill the canvas and as the reference in changeAt, so an untouched pixel
// measures exactly 0.
constexpr QRgb kPlateTestBackground = 0xFF354150;

void savePlateScreenshot(const QImage& picture, const QString& name) {
    // QImage::save does not create folders, so the path has to exist first. The result of the save
    // is not checked: a picture that can't be written fails no test.
    QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
    picture.save(QString::fromUtf8(VG_SCREENSHOT_DIR) + QStringLiteral("/") + name +
                 QStringLiteral(".png"));
}

// A sample whose plate centres of pressure are where the given cell forces put them.
ForceSample plateSample(std::array<double, 4> left, std::optional<std::array<double, 4>> right) {
    // The left plate's four cells come first and the right plate's four follow. Without a right
    // plate the sample carries four cells and no right total, which is what makes the inputs
    // single-plate.
    std::vector<double> cells(left.begin(), left.end());
    double rightTotal = 0;
    if (right) {
        cells.insert(cells.end(), right->begin(), right->end());
        for (double f : *right)
            rightTotal += f;
    }
    const double leftTotal = left[0] + left[1] + left[2] + left[3];
    return ForceSample(leftTotal, right ? std::optional<double>(rightTotal) : std::nullopt,
                       LoadCells(std::span<const double>(cells)));
}

// Paints at one pixel per plate millimetre over the page's dark background.
QImage paintAtUnitScale(const CopPlateInputs& inputs) {
    QImage image(730, 500, QImage::Format_ARGB32);
    image.fill(kPlateTestBackground);
    QPainter canvas(&image);
    // Plate width 350, height 500 and gap 30 fill the 730 pixel canvas exactly: 350 + 30 + 350.
    // Changing one of these numbers shifts the 380 offset that the pixel checks rely on.
    ForcePlatePainter(inputs, 350, 500, 30).paint(canvas);
    return image;
}

// How far a pixel lies from the background, summed over the channels.
int changeAt(const QImage& image, int x, int y) {
    const QColor pixel = image.pixelColor(x, y);
    const QColor background = QColor::fromRgba(kPlateTestBackground);
    // Alpha is left out of the sum; the canvas starts opaque, so painting shows up in the colour
    // channels.
    return std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green()) +
           std::abs(pixel.blue() - background.blue());
}

// The bare background must not pass. Its blue exceeds its red by 80 - 53 = 27, short of 40, and
// its green by 65 - 53 = 12, short of 20.
bool isBlueish(QColor c) {
    return c.blue() > c.red() + 40 && c.green() > c.red() + 20;
}
// The background fails this too, as its red (53) is below its blue (80). Greys and white fail both
// colour tests because their channels are equal.
bool isOrangeish(QColor c) {
    return c.red() > c.blue() + 20;
}

// The bounding box of the pixels that pass the test.
QRect boxOf(const QImage& image, QRect area, const std::function<bool(QColor)>& test) {
    // Starts null, and uniting a null rectangle with another yields the other, so the first hit
    // becomes the box. If no pixel passes, the box stays null, which callers use to mean "nothing
    // of that colour here".
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixelColor(x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

QImage wordmarkPicture() {
    QImage logo(400, 80, QImage::Format_ARGB32_Premultiplied);
    logo.fill(QColor(0x25, 0x2F, 0x39));
    return logo;
}

// The constructor brings up the Qt application before each test body, because widgets can't be
// created without one.
class CopPlateTest : public ::testing::Test {
  protected:
    CopPlateTest() { test::qtApplication(); }
};

// At width 350 a point is held within x 30 to 320 and y 40 to 460. Other widths scale both axes by
// plateWidth / 350, and the offset is added to x last: (100, 700) at width 700 clamps to (100,
// 460), doubles to (200, 920) and shifts by 760 to (960, 920). An x that is not a number lands on
// the left edge.
TEST_F(CopPlateTest, PointsMapIntoTheLoadCellRectangleAtTheirPlatesOffset) {
    const struct {
        OffsetOrv point;
        double plateWidth;
        double xOffset;
        QPointF pixel;
    } cases[] = {
        {{0, 0}, 350, 0, {30, 40}},
        {{400, 600}, 350, 0, {320, 460}},
        {{175, 250}, 350, 0, {175, 250}},
        {{175, 250}, 175, 0, {87.5, 125}},
        {{0, 0}, 350, 380, {410, 40}},
        {{100, 700}, 700, 760, {960, 920}},
        {{std::nan(""), 100}, 350, 0, {30, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopPlateDrawing::mapPoint(c.point, c.plateWidth, c.xOffset), c.pixel)
            << c.point.toString();
}

// Clamping happens point by point: the trace's corners become (30, 40), (30, 460) and (320, 460),
// so its two segments follow the edges. The negative checks look 10 pixels outside those edges,
// far enough to miss the line's own width.
TEST_F(CopPlateTest, TracesAndMarkersStickToTheLoadCellCorners) {
    CopPlateInputs inputs;
    // A trace from far outside the plate runs along the load-cell rectangle's left and
    // bottom edges.
    inputs.leftPositions = std::vector<OffsetOrv>{{0, 0}, {0, 600}, {400, 600}};
    // Pulled past the first cell, the marker sits on its corner (30, 40).
    inputs.sample = plateSample({200, -100, 0, 0}, std::array<double, 4>{50, 50, 50, 50});
    const QImage image = paintAtUnitScale(inputs);
    savePlateScreenshot(image, QStringLiteral("cop_plate_clamped_trace"));

    EXPECT_TRUE(isBlueish(image.pixelColor(30, 250)));   // the left edge
    EXPECT_TRUE(isBlueish(image.pixelColor(175, 460)));  // the bottom edge
    EXPECT_TRUE(isBlueish(image.pixelColor(30, 40)));    // the marker
    EXPECT_FALSE(isBlueish(image.pixelColor(20, 250)));
    EXPECT_FALSE(isBlueish(image.pixelColor(175, 470)));
    // The right plate's marker is at its centre of pressure, the plate's centre.
    EXPECT_TRUE(isOrangeish(image.pixelColor(380 + 175, 250)));
}

TEST_F(CopPlateTest, APlateGetsItsMarkerOnlyWhileItBearsLoad) {
    // An unloaded plate's centre of pressure stands in at its centre; no marker goes there.
    const struct {
        // Applied to all four cells, so the right plate's totals are 0, 19.6, 20 and 200. The
        // middle two pin the load at which the marker appears to between 19.6 and 20, with 20
        // itself included.
        double rightCellForce;
        bool marker;
    } cases[] = {{0, false}, {4.9, false}, {5, true}, {50, true}};
    for (const auto& c : cases) {
        CopPlateInputs inputs;
        inputs.sample = plateSample({100, 100, 100, 100},
                                    std::array<double, 4>{c.rightCellForce, c.rightCellForce,
                                                          c.rightCellForce, c.rightCellForce});
        const QImage image = paintAtUnitScale(inputs);
        EXPECT_EQ(isOrangeish(image.pixelColor(380 + 175, 250)), c.marker) << c.rightCellForce;
        EXPECT_TRUE(isBlueish(image.pixelColor(175, 250))) << "the left plate bears load";
        if (c.rightCellForce == 0)
            savePlateScreenshot(image, QStringLiteral("cop_plate_right_unloaded"));
    }
}

// The missing right total decides alone: a right trace and a right ellipse are supplied on purpose
// and still must leave no mark.
TEST_F(CopPlateTest, ASinglePlateSampleDrawsNoRightPlateEvenWithRightParts) {
    CopPlateInputs inputs;
    inputs.sample = plateSample({100, 100, 100, 100}, std::nullopt);
    inputs.rightPositions = std::vector<OffsetOrv>{{100, 100}, {200, 300}};
    inputs.rightEllipse = CopEllipseParameters({175, 250}, 50, 20, 0);
    ASSERT_TRUE(inputs.isSinglePlate());
    const QImage image = paintAtUnitScale(inputs);
    savePlateScreenshot(image, QStringLiteral("cop_plate_single"));

    EXPECT_GT(changeAt(image, 0 + 175, 0), 0);  // the left outline
    // Scans every third pixel from x = 352, two past the plate's width, which leaves room for the
    // left outline's stroke. The assertion stops at the first changed pixel, so a failure doesn't
    // print thousands of lines.
    for (int y = 0; y < 500; y += 3)
        for (int x = 352; x < 730; x += 3)
            ASSERT_EQ(changeAt(image, x, y), 0) << x << "," << y;
}

TEST_F(CopPlateTest, AnInactiveLeftPlateIsDimmedAndHatchedWithNoneOfItsParts) {
    CopPlateInputs inputs;
    inputs.sample = plateSample({100, 50, 50, 100}, std::array<double, 4>{100, 50, 50, 100});
    // The left plate carries the same 300 of load as the right one, so the missing marker is due
    // to this flag and not to an unloaded plate.
    inputs.leftActive = false;
    inputs.leftPositions = std::vector<OffsetOrv>{{100, 100}, {250, 400}};
    inputs.rightPositions = std::vector<OffsetOrv>{{100, 100}, {250, 400}};
    inputs.leftEllipse = CopEllipseParameters({175, 250}, 80, 40, 0.3);
    inputs.rightEllipse = CopEllipseParameters({175, 250}, 80, 40, 0.3);
    inputs.logo = wordmarkPicture();
    const QImage image = paintAtUnitScale(inputs);
    savePlateScreenshot(image, QStringLiteral("cop_plate_left_inactive"));

    const QRect leftPlate(0, 0, 350, 500);
    const QRect rightPlate(380, 0, 350, 500);
    EXPECT_TRUE(boxOf(image, leftPlate, isBlueish).isNull());
    EXPECT_FALSE(boxOf(image, rightPlate, isOrangeish).isNull());
    // Darkened inside, and the hatch makes the darkening vary along a row.
    const QColor inside = image.pixelColor(60, 20);
    EXPECT_LT(inside.lightness(), QColor::fromRgba(kPlateTestBackground).lightness());
    // Row 20 lies above the load-cell rectangle, which starts at y = 40, and columns 40 to 319
    // keep clear of the side outlines. Only the fill and the hatch can vary the lightness there.
    int darkest = 255;
    int lightest = 0;
    for (int x = 40; x < 320; ++x) {
        darkest = std::min(darkest, image.pixelColor(x, 20).lightness());
        lightest = std::max(lightest, image.pixelColor(x, 20).lightness());
    }
    EXPECT_GT(lightest - darkest, 3);
    // The logo is white on the active plate only.
    const auto whitish = [](QColor c) { return c.lightness() > 110; };
    EXPECT_TRUE(boxOf(image, QRect(120, 390, 110, 80), whitish).isNull());
    // The right trace can't be mistaken for the logo: between local (100, 100) and (250, 400) it
    // crosses row 390 at x = 245, beyond the searched columns 120 to 229. The ellipse reaches down
    // to 250 + 80 = 330 at most.
    EXPECT_FALSE(boxOf(image, QRect(380 + 120, 390, 110, 80), whitish).isNull());
}

// The angle is in radians, and half a turn gives the same ellipse as none. With no sample set both
// plates are drawn, so the right ellipse alone is enough here.
TEST_F(CopPlateTest, AnEllipseLiesAlongItsRotationAngle) {
    const struct {
        double angle;
        bool wider;
    } cases[] = {{0.0, true}, {std::numbers::pi / 2, false}, {std::numbers::pi, true}};
    for (const auto& c : cases) {
        CopPlateInputs inputs;
        inputs.rightEllipse = CopEllipseParameters({175, 250}, 100, 40, c.angle);
        const QImage image = paintAtUnitScale(inputs);
        const QRect box = boxOf(image, QRect(380, 0, 350, 500), isOrangeish);
        ASSERT_FALSE(box.isNull()) << c.angle;
        EXPECT_EQ(box.width() > box.height(), c.wider) << c.angle;
        EXPECT_NEAR(box.center().x(), 380 + 175, 2) << c.angle;
        // 100 is the half-length of the long axis, so its extent is 2 * 100 + 1 = 201 pixels. The
        // tolerance of 4 covers the stroke and smoothed edges.
        EXPECT_NEAR(std::max(box.width(), box.height()), 201, 4) << c.angle;
    }
}

// The scale is the smaller of width / 730 (350 for a single plate) and height / 500, with a height
// below 200 raised to 200 first. So 1000 × 150 is fitted as 1000 × 200: scale 0.4, width 292, and
// it scrolls. The minimum applies to the available height, not to the result: 70 × 600 with a
// single plate is limited by its width to 70 × 100 and does not scroll.
TEST_F(CopPlateTest, TheDrawingKeepsItsAspectAndAMinimumHeight) {
    const struct {
        QSizeF available;
        bool single;
        QSizeF size;
        double scale;
        bool scrolls;
    } cases[] = {
        {{730, 500}, false, {730, 500}, 1.0, false}, {{1460, 500}, false, {730, 500}, 1.0, false},
        {{365, 900}, false, {365, 250}, 0.5, false}, {{1000, 150}, false, {292, 200}, 0.4, true},
        {{1000, 300}, true, {210, 300}, 0.6, false}, {{70, 600}, true, {70, 100}, 0.2, false},
    };
    for (const auto& c : cases) {
        const auto layout = DualPlateCOPVisualisation::layoutFor(c.available, c.single);
        EXPECT_NEAR(layout.size.width(), c.size.width(), 1e-9);
        EXPECT_NEAR(layout.size.height(), c.size.height(), 1e-9);
        EXPECT_NEAR(layout.scale, c.scale, 1e-9);
        EXPECT_EQ(layout.scrolls, c.scrolls);
    }
}

// The layout's size excludes the margin while the drawing widget includes it, so the two are
// compared separately.
TEST_F(CopPlateTest, ALowAreaScrollsA200HighDrawing) {
    CopPlateInputs inputs;
    inputs.leftPositions = std::vector<OffsetOrv>{{100, 100}, {200, 300}};
    DualPlateCOPVisualisation view(inputs);
    view.resize(1000, 150);
    view.show();
    QCoreApplication::processEvents();
    // The drawing with a small margin for the outlines.
    const int margin = 2 * DualPlateCOPVisualisation::drawingMargin;
    EXPECT_EQ(view.currentLayout().size.height(), 200);
    EXPECT_NEAR(view.currentLayout().size.width(), 292, 1e-9);
    EXPECT_EQ(view.drawingWidget()->height(), 200 + margin);
    EXPECT_EQ(view.drawingWidget()->width(), 292 + margin);
    EXPECT_TRUE(view.currentLayout().scrolls);
    EXPECT_GT(view.scrollArea()->verticalScrollBar()->maximum(), 0);
    savePlateScreenshot(view.grab().toImage(), QStringLiteral("cop_plate_scrolling"));

    // Growing the same view has to undo the scrolling. The widget now fills the height of 600
    // including its margin, and the events must be processed before the scroll bar's range is up
    // to date.
    view.resize(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.drawingWidget()->height(), 600);
    EXPECT_LE(view.drawingWidget()->width(), 1000);
    EXPECT_FALSE(view.currentLayout().scrolls);
    EXPECT_EQ(view.scrollArea()->verticalScrollBar()->maximum(), 0);
}

// Two counters are told apart: paintCount rises with each paint of the widget, pictureCount only
// when the picture is drawn anew. Equal inputs must move neither, a plain repaint only the first,
// and changed inputs both.
TEST_F(CopPlateTest, OnlyInputsThatDrawDifferentlyRepaint) {
    CopPlateInputs inputs;
    inputs.sample = plateSample({100, 100, 100, 100}, std::array<double, 4>{10, 20, 30, 40});
    inputs.leftPositions = std::vector<OffsetOrv>{{100, 100}};
    DualPlateCOPVisualisation view(inputs);
    view.resize(730, 500);
    view.show();
    // Without an exposed window no paint arrives, and the baseline count below would be
    // meaningless.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    const int painted = view.paintCount();
    ASSERT_GT(painted, 0);

    // The same picture: a fresh copy of every input, a new sample with the same centres.
    CopPlateInputs same = inputs;
    // A separate object with equal values, so the view has to compare what the inputs contain and
    // not whether they are the same instance.
    same.sample = plateSample({100, 100, 100, 100}, std::array<double, 4>{10, 20, 30, 40});
    view.setInputs(same);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.paintCount(), painted);

    // A repaint of the same picture (another window over it, say) copies what was drawn.
    const int pictures = view.pictureCount();
    // Read before the grab, which itself paints the widget, so the check below covers both the
    // grab and the explicit repaint.
    const QImage before = view.drawingWidget()->grab().toImage();
    view.drawingWidget()->repaint();
    EXPECT_GT(view.paintCount(), painted);
    EXPECT_EQ(view.pictureCount(), pictures);
    EXPECT_EQ(view.drawingWidget()->grab().toImage(), before);

    CopPlateInputs moved = same;
    moved.leftPositions->push_back({120, 140});
    // Taken afresh because the grabs and the repaint above have already raised the count.
    const int paintedBeforeMove = view.paintCount();
    view.setInputs(moved);
    QCoreApplication::processEvents();
    EXPECT_GT(view.paintCount(), paintedBeforeMove);
    EXPECT_GT(view.pictureCount(), pictures);

    // A single-plate sample lays the drawing out again at the narrower aspect.
    CopPlateInputs single = moved;
    single.sample = plateSample({100, 100, 100, 100}, std::nullopt);
    view.setInputs(single);
    QCoreApplication::processEvents();
    // The 500 high view leaves 496 after a margin of 2 on each side, and a single plate is 350 /
    // 500 = 0.7 as wide as it is high, giving 347.2.
    EXPECT_NEAR(view.currentLayout().size.width(), 0.7 * 496, 1e-9);
    EXPECT_NEAR(view.currentLayout().size.height(), 496, 1e-9);
    EXPECT_EQ(view.drawingWidget()->height(), 500);
}

TEST_F(CopPlateTest, TheWordmarkLoadsOnceAndAMissingOneLeavesNoLogo) {
    SvgLogoService& service = SvgLogoService::instance();
    // The service is shared by the whole process, so a logo loaded earlier would make the failing
    // load below appear to succeed.
    service.reset();
    {
        DebugLog::Capture log;
        service.loadOvLogoForPlates(AssetLocator(QDir::tempPath() + QStringLiteral("/no-assets")));
        EXPECT_FALSE(service.logo().has_value());
        EXPECT_TRUE(log.contains("Error loading SVG logo: "));
    }
    // The failed attempt must not count as the one load: a later call with a valid folder still
    // has to fetch the picture.
    service.loadOvLogoForPlates(AssetLocator(QString::fromUtf8(VG_ASSET_DIR)));
    ASSERT_TRUE(service.logo().has_value());
    const QImage logo = *service.logo();
    EXPECT_EQ(logo.width(), SvgLogoService::pictureWidthPx);
    EXPECT_GT(logo.width(), 3 * logo.height());
    // Held once: a second load reads nothing new.
    service.loadOvLogoForPlates(AssetLocator(QDir::tempPath() + QStringLiteral("/no-assets")));
    // An equal cache key means the very same image data. The bad folder passed just above would
    // have failed to load, so the held logo was neither reloaded nor dropped.
    EXPECT_EQ(service.logo()->cacheKey(), logo.cacheKey());

    // The whole drawing as the balance page shows it after a two-plate test.
    CopPlateInputs inputs;
    inputs.sample = plateSample({150, 120, 180, 160}, std::array<double, 4>{140, 170, 150, 130});
    std::vector<OffsetOrv> left;
    std::vector<OffsetOrv> right;
    // Both traces wander around their plate's centre. The left one stays within y 210 to 290 and
    // its ellipse within 205 to 295, well above the logo search that starts at y = 380.
    for (int i = 0; i < 200; ++i) {
        const double t = i / 20.0;
        left.push_back(
            {175 + 25 * std::sin(t) + 4 * std::sin(5 * t), 250 + 40 * std::cos(0.7 * t)});
        right.push_back({170 + 18 * std::cos(t), 255 + 30 * std::sin(1.3 * t)});
    }
    inputs.leftPositions = left;
    inputs.rightPositions = right;
    inputs.leftEllipse = CopEllipseParameters({175, 250}, 45, 26, 1.2);
    inputs.rightEllipse = CopEllipseParameters({170, 255}, 32, 20, 0.4);
    inputs.logo = logo;
    const QImage image = paintAtUnitScale(inputs);
    savePlateScreenshot(image, QStringLiteral("cop_plate_dual_with_logo"));
    const auto whitish = [](QColor c) { return c.lightness() > 110; };
    const QRect logoBox = boxOf(image, QRect(100, 380, 150, 100), whitish);
    ASSERT_FALSE(logoBox.isNull());
    // The logo is centred on the plate (350 / 2 = 175) and its lower edge sits about 30 above the
    // plate's bottom at 500.
    EXPECT_NEAR(logoBox.center().x(), 175, 3);
    EXPECT_NEAR(logoBox.bottom(), 470, 6);
    service.reset();
}

}  // namespace
}  // namespace vg
