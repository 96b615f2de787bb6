// The left/right symmetry plot: the per-sample symmetry, the threshold lines and tint, the
// fixed axis.
#include "results/symmetry_plot.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <QValueAxis>

#include "platform/asset_locator.h"
#include "support/animation_drivers.h"
#include "widget_test_fixture.h"
#include "widgets/app_theme.h"
#include "widgets/charts/chart_panel.h"

namespace vg {
namespace {

constexpr double kSymmetryNewtonsPerKg = 9.81;

// Lets the tests state loads in kilograms and stores newtons, so 10 becomes 98.1. A missing right
// side stays missing and is not turned into zero.
ForceSample symmetrySample(double time, double leftKg, std::optional<double> rightKg) {
    return ForceSample(leftKg * kSymmetryNewtonsPerKg,
                       rightKg ? std::optional(*rightKg * kSymmetryNewtonsPerKg) : std::nullopt,
                       std::nullopt, time);
}

using SymmetryPlotTest = test::WidgetTest;

// The share is the difference over the sum: for 3 and 9 it is 6 / 12, or 50 %. A missing right
// side counts as nothing, which gives -100 % at 10 kg. Light loads read as 0: 4.9 and 5.0 add up
// to 9.9 kg, and 9.9 kg on the left alone gives 0 as well.
TEST_F(SymmetryPlotTest, EachSampleIsItsRightMinusLeftShare) {
    struct Case {
        double left;
        std::optional<double> right;
        double percent;
    };
    for (const Case& c :
         {Case{6, 6, 0}, Case{3, 9, 50}, Case{4.9, 5.0, 0}, Case{10, std::nullopt, -100},
          Case{9.9, std::nullopt, 0}, Case{0, 12, 100}}) {
        EXPECT_NEAR(SymmetryPlot::symmetryPercent(symmetrySample(0, c.left, c.right)), c.percent,
                    1e-9)
            << c.left;
    }
}

TEST_F(SymmetryPlotTest, DrawsThePointsBetweenDashedThresholdLines) {
    // Being static, the initialiser runs once per process, however often the test is repeated.
    static const int fonts = AppTheme::loadFonts(AssetLocator(QString::fromUtf8(VG_ASSET_DIR)));
    (void)fonts;
    AppTheme::apply(*qApp, 1.0);
    std::vector<ForceSample> samples;
    for (int i = 0; i < 200; ++i) {
        // Both sides always add up to 80 kg, so the symmetry is shift / 40: it starts at 0 and
        // swings up to 50 %, well past the threshold of 15.
        const double shift = 20 * std::sin(i / 20.0);
        samples.push_back(symmetrySample(i / 100.0, 40 - shift, 40 + shift));
    }
    test::FinishedAnimations animations;
    // The window is the parent and frees the plot, so the test has no delete.
    auto* plot = new SymmetryPlot(samples, 15, false, window_.get());
    plot->setGeometry(0, 0, 320, 400);
    plot->show();
    QCoreApplication::processEvents();

    EXPECT_EQ(plot->line()->count(), 200);
    EXPECT_NEAR(plot->line()->at(0).y(), 0, 1e-9);
    EXPECT_EQ(plot->chart()->yAxis()->min(), -100);
    EXPECT_EQ(plot->chart()->yAxis()->max(), 100);
    EXPECT_EQ(plot->chart()->yAxis()->tickInterval(), 40);
    EXPECT_EQ(plot->chart()->yAxis()->labelFormat(), QStringLiteral("%.0f%%"));
    EXPECT_FALSE(plot->chart()->xAxis()->isVisible());
    EXPECT_EQ(plot->caption()->text(), QStringLiteral("L-R Symmetry"));
    const auto& bands = plot->chart()->yBands();
    ASSERT_EQ(bands.size(), 3u);
    // The two threshold lines are bands of no height, from 15 to 15 and from -15 to -15, of which
    // only the dashed border can be seen. The third band fills the space between them.
    EXPECT_EQ(bands[0].from, 15);
    EXPECT_EQ(bands[0].to, 15);
    EXPECT_EQ(bands[1].from, -15);
    EXPECT_EQ(bands[0].borderDashes, (QList<qreal>{4, 8}));
    EXPECT_EQ(bands[0].borderWidth, 2);
    EXPECT_EQ(bands[2].from, -15);
    EXPECT_EQ(bands[2].to, 15);
    EXPECT_EQ(bands[2].fillColor, 0x1A8AF28Eu);
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
    saveScreenshot(plot->grab(), QStringLiteral("symmetry_plot"));

    // The tint between the lines: a pixel just above the zero line is tinted green.
    const QImage image = plot->chart()->renderImage(1, QColor(0x1B, 0x23, 0x2B));
    // Both points lie at 0.05 s, where the curve stands at about 12 %, so neither -10 nor -60
    // meets the line and the colours compare tint with bare background.
    const QPointF inside = plot->chart()->panelPosition({0.05, -10});
    const QPointF outside = plot->chart()->panelPosition({0.05, -60});
    EXPECT_GT(QColor(image.pixel(inside.toPoint())).green(),
              QColor(image.pixel(outside.toPoint())).green());

    plot->setData(samples, 5, false);
    // Asks for the bands again, because the reference taken above may no longer be valid after
    // setData().
    EXPECT_EQ(plot->chart()->yBands()[0].from, 5);
    // The line draws itself in over 1500 ms, but never while a recording runs.
    EXPECT_EQ(plot->chart()->chart()->animationOptions(), QChart::SeriesAnimations);
    EXPECT_EQ(plot->chart()->chart()->animationDuration(), 1500);
    plot->setData(samples, 5, true);
    EXPECT_EQ(plot->chart()->chart()->animationOptions(), QChart::NoAnimation);
}

// The y labels stand level while they fit and are turned by 90° once they would collide.
TEST_F(SymmetryPlotTest, LabelsTurnWhenThePlotIsTooShortForThem) {
    std::vector<ForceSample> samples;
    for (int i = 0; i < 50; ++i)
        samples.push_back(symmetrySample(i / 100.0, 40, 42));
    auto* plot = new SymmetryPlot(samples, 15, false, window_.get());
    const struct {
        int height;
        int angle;
    } cases[] = {{400, 0}, {130, -90}, {400, 0}};
    // One plot goes through all heights, so the last case proves that the labels turn back once
    // there is room again.
    for (const auto& c : cases) {
        plot->setGeometry(0, 0, 320, c.height);
        plot->show();
        // The angle is read only after pending events, such as the resize, have been handled.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(plot->chart()->yAxis()->labelsAngle(), c.angle) << c.height;
        if (c.angle != 0)
            saveScreenshot(plot->grab(), QStringLiteral("symmetry_plot_short"));
    }
}

}  // namespace
}  // namespace vg
