#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>
#include <cmath>

#include "l10n/localization_scope.h"
#include "platform/asset_locator.h"
#include "support/qt_application.h"
#include "widgets/app_theme.h"
#include "widgets/charts/chart_axis_style.h"
#include "widgets/charts/chart_key.h"
#include "widgets/charts/chart_legend.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/charts/label_collision.h"

namespace vg {
namespace {

void saveScreenshot(const QImage& picture, const QString& name) {
    QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
    picture.save((QString::fromUtf8(VG_SCREENSHOT_DIR) + QStringLiteral("/")) + name +
                 QStringLiteral(".png"));
}

bool near(QColor a, QColor b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(RoundAxisStep, IsTheSmallestOneTwoOrFiveTimesAPowerOfTenThatIsLargeEnough) {
    const struct {
        double raw;
        double step;
    } cases[] = {{1, 1},      {1.2, 2},   {2, 2}, {2.1, 5}, {5.5, 10},        {0.03, 0.05},
                 {13.75, 20}, {420, 500}, {0, 1}, {-3, 1},  {std::nan(""), 1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundAxisStep(c.raw), c.step) << c.raw;
}

TEST(LabelCollision, LabelsThatOverlapMoveClearInOrder) {
    struct Case {
        const char* name;
        std::vector<QRectF> labels;
        ShiftDirection direction;
        std::vector<QRectF> expected;
    };
    const std::vector<Case> cases = {
        {"apart labels stay",
         {{0, 0, 10, 10}, {20, 0, 10, 10}},
         ShiftDirection::up,
         {{0, 0, 10, 10}, {20, 0, 10, 10}}},
        {"second moves above the first",
         {{0, 50, 10, 10}, {5, 52, 10, 10}},
         ShiftDirection::up,
         {{0, 50, 10, 10}, {5, 38, 10, 10}}},
        {"third climbs past both",
         {{0, 50, 10, 10}, {0, 50, 10, 10}, {0, 50, 10, 10}},
         ShiftDirection::up,
         {{0, 50, 10, 10}, {0, 38, 10, 10}, {0, 26, 10, 10}}},
        {"downwards for labels hanging from the top",
         {{0, 0, 10, 10}, {4, 4, 10, 10}},
         ShiftDirection::down,
         {{0, 0, 10, 10}, {4, 12, 10, 10}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shiftCollidingLabels(c.labels, c.direction), c.expected) << c.name;
    }
}

class ChartPanelTest : public testing::Test {
  protected:
    void SetUp() override {
        test::qtApplication();
        static const int fonts = AppTheme::loadFonts(AssetLocator(VG_ASSET_DIR));
        (void)fonts;
    }

    // A sine on 0..2 s, a band over 0.5..1 s, an open band from 1.5 s and two markers at the
    // same place, shown 400 × 300.
    std::unique_ptr<ChartPanel> sampleChart() {
        auto panel = std::make_unique<ChartPanel>();
        panel->setXAxisStyle({.title = "Seconds", .decimals = 1});
        panel->setYAxisStyle({.title = "N", .decimals = 0});
        QList<QPointF> sine;
        QList<QPointF> cosine;
        for (int i = 0; i <= 200; ++i) {
            const double t = i / 100.0;
            sine.append({t, 1000 + 500 * std::sin(t * 3)});
            cosine.append({t, 1000 + 300 * std::cos(t * 3)});
        }
        panel->addLine("Total", sine, {.color = QColor::fromRgba(0xFF8AF28E), .width = 1.5});
        panel->addLine("Left", cosine, {.color = QColor::fromRgba(0xFF56CEF0), .width = 1.5});
        panel->addMarkers("Events", {{{1.0, 1100}, "Peak force"}, {{1.0, 1110}, "Peak power"}}, {});
        panel->fitAxesToData();
        panel->setBands({{.start = 0.5, .end = 1.0, .label = "Braking", .color = 0xFFF44336},
                         {.start = 1.5, .label = "Landing", .color = 0xFF2196F3}});
        panel->showLegend({});
        panel->resize(400, 300);
        panel->show();
        QApplication::processEvents();
        return panel;
    }
};

TEST_F(ChartPanelTest, BandsFillTheirStretchOfThePlotAndOpenBandsRunToTheEnd) {
    auto panel = sampleChart();
    const QImage picture = panel->renderImage(1.0, QColor::fromRgba(0xFF252F39));
    saveScreenshot(picture, "chart_panel");
    const QRectF plot = panel->plotArea();
    const double y = plot.top() + plot.height() * 0.83;
    const auto pixelAt = [&](double x) {
        return picture.pixelColor(panel->panelPosition({x, 0}).toPoint().x(), static_cast<int>(y));
    };
    // Red and blue at 20 % over the dark canvas; outside the bands the canvas itself.
    const QColor canvas = QColor::fromRgba(0xFF252F39);
    EXPECT_TRUE(near(pixelAt(0.3), canvas));
    EXPECT_TRUE(near(pixelAt(0.7), QColor(0x4E, 0x33, 0x38), 4))
        << pixelAt(0.7).name().toStdString();
    EXPECT_TRUE(near(pixelAt(1.9), QColor(0x24, 0x44, 0x5E), 4))
        << pixelAt(1.9).name().toStdString();
}

// A chart inside a window, pictured with it (a grab, as screenshots and the tour take them):
// the bands still lie on their times, not moved by the chart's place in the window.
TEST_F(ChartPanelTest, BandsInAWindowsPictureLieOnTheirTimes) {
    QWidget window;  // outlives the panel, which leaves it when it goes
    window.resize(620, 480);
    auto panel = sampleChart();
    const QPoint offset(170, 130);
    panel->setParent(&window);
    panel->move(offset);
    window.show();
    QApplication::processEvents();
    const QImage picture = window.grab().toImage();
    const QRectF plot = panel->plotArea();
    const double y = plot.top() + plot.height() * 0.83;
    const auto pixelAt = [&](double x) {
        const QPoint at = panel->panelPosition({x, 0}).toPoint() + offset;
        return picture.pixelColor(at.x(), static_cast<int>(y) + offset.y());
    };
    const auto redOverBlue = [&](double x) { return pixelAt(x).red() - pixelAt(x).blue(); };
    EXPECT_GE(redOverBlue(0.7), 15) << "the braking band " << pixelAt(0.7).name().toStdString();
    EXPECT_LE(redOverBlue(1.9), -15) << "the open band " << pixelAt(1.9).name().toStdString();
    EXPECT_EQ(pixelAt(0.3), pixelAt(0.1)) << "before the bands";
    EXPECT_EQ(pixelAt(1.3), pixelAt(0.1)) << "between the bands";
}

// Qt lays the labels out as soon as the range changes, with the grid step the axis has then:
// a range twenty times longer at the old step would mean two hundred labels for that layout.
TEST_F(ChartPanelTest, ARangeChangeNeverLaysOutMoreLabelsThanTheOldOrTheNewRange) {
    ChartPanel panel;
    panel.setYAxisStyle({.decimals = 0});
    panel.resize(400, 300);
    panel.show();
    QApplication::processEvents();
    // The axis announces each new end before it lays its labels out.
    double mostLabels = 0;
    const auto count = [&] {
        const QValueAxis& axis = *panel.yAxis();
        mostLabels = std::max(mostLabels, (axis.max() - axis.min()) / axis.tickInterval());
    };
    QObject::connect(panel.yAxis(), &QValueAxis::minChanged, &panel, count);
    QObject::connect(panel.yAxis(), &QValueAxis::maxChanged, &panel, count);
    for (const auto& [min, max] : {std::pair(0.0, 100.0), std::pair(0.0, 2000.0),
                                   std::pair(-50.0, 150.0), std::pair(0.0, 10.0)}) {
        panel.setYRange(min, max);
        QApplication::processEvents();
        EXPECT_EQ(panel.yAxis()->min(), min);
        EXPECT_EQ(panel.yAxis()->max(), max);
        EXPECT_LE((max - min) / panel.yAxis()->tickInterval(), 10.0) << max;
    }
    EXPECT_LE(mostLabels, 20.0);
}

TEST_F(ChartPanelTest, MarkerLabelsThatWouldCollideAreStackedAboveEachOther) {
    auto panel = sampleChart();
    const std::vector<QRectF> labels = panel->markerLabelRects();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_FALSE(labels[0].intersects(labels[1]));
    EXPECT_LT(labels[1].bottom(), labels[0].top());
    // The first sits 5 px above its 8 px circle.
    EXPECT_NEAR(labels[0].bottom(), panel->panelPosition({1.0, 1100}).y() - 4 - 5, 0.5);
    // Hiding the markers hides their labels.
    panel->chart()->series().back()->setVisible(false);
    EXPECT_TRUE(panel->markerLabelRects().empty());
}

TEST_F(ChartPanelTest, ImageAtPixelRatioThreeOnTheDarkCanvas) {
    auto panel = sampleChart();
    const QImage image = panel->renderImage(3.0, QColor::fromRgba(0xFF252F39));
    EXPECT_EQ(image.size(), QSize(1200, 900));
    saveScreenshot(image, "chart_panel_export");
    // Where nothing is drawn the canvas shows.
    EXPECT_EQ(image.pixel(1, 1), 0xFF252F39u);
    EXPECT_EQ(image.pixel(1199, 899), 0xFF252F39u);
    // And the chart is drawn on it: some pixel of the total line's green.
    const QPointF on = panel->panelPosition({0.0, 1000}) * 3;
    bool green = false;
    for (int dx = -6; dx <= 6 && !green; ++dx)
        for (int dy = -6; dy <= 6 && !green; ++dy)
            green = near(image.pixelColor(on.toPoint() + QPoint(dx, dy)),
                         QColor::fromRgba(0xFF8AF28E), 40);
    EXPECT_TRUE(green);
}

TEST_F(ChartPanelTest, LegendTapsHideAndShowTheirSeriesAndTheRowWraps) {
    auto panel = sampleChart();
    ChartLegend* legend = panel->legend();
    ASSERT_NE(legend, nullptr);
    ASSERT_EQ(legend->entries().size(), 2u);  // markers are not listed
    EXPECT_EQ(legend->entries()[0].label, "Total");
    auto* total = legend->findChild<QWidget*>("legend_item_0");
    ASSERT_NE(total, nullptr);
    QTest::mouseClick(total, Qt::LeftButton);
    EXPECT_FALSE(panel->chart()->series().at(0)->isVisible());
    EXPECT_FALSE(legend->entries()[0].shown);
    QTest::mouseClick(legend->findChild<QWidget*>("legend_item_0"), Qt::LeftButton);
    EXPECT_TRUE(panel->chart()->series().at(0)->isVisible());

    const int oneRow = legend->heightForWidth(400);
    EXPECT_GT(legend->heightForWidth(60), oneRow);
}

TEST_F(ChartPanelTest, LegendEntriesAreAsTallAsTheirLabelsInEveryScript) {
    ChartLegend legend;
    legend.setEntries({{.label = QString::fromUtf8("ซ้าย"), .color = Qt::cyan},
                       {.label = QString::fromUtf8("ขวา"), .color = Qt::red},
                       {.label = "Total", .color = Qt::green}});
    legend.setTextStyle(Qt::white, 11);
    QPalette dark = legend.palette();
    dark.setColor(QPalette::Window, QColor(0x1B, 0x23, 0x2B));
    legend.setPalette(dark);
    legend.setAutoFillBackground(true);
    legend.resize(400, legend.heightForWidth(400));
    legend.show();
    QApplication::processEvents();
    // The label's line as Qt lays it out, fallback fonts included.
    const QFontMetrics metrics(AppTheme::font(11));
    for (int i = 0; i < 3; ++i) {
        auto* item = legend.findChild<QWidget*>(QStringLiteral("legend_item_%1").arg(i));
        ASSERT_NE(item, nullptr);
        const QString label = legend.entries()[i].label;
        const QSize text = metrics.boundingRect(QRect(), Qt::AlignLeft, label).size();
        EXPECT_GE(item->height(), text.height()) << label.toStdString();
        EXPECT_GE(item->width(), text.width()) << label.toStdString();
    }
    // Thai stands taller than the Latin line the legend used to give every entry.
    EXPECT_GT(metrics.boundingRect(QRect(), Qt::AlignLeft, QString::fromUtf8("ซ้าย")).height(),
              metrics.height());
    const QPixmap picture = legend.grab();
    QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
    picture.save(QString::fromUtf8(VG_SCREENSHOT_DIR) + "/chart_legend_thai.png");
}

TEST_F(ChartPanelTest, BoxZoomAlongXOrBothAxesAndReset) {
    auto panel = sampleChart();
    const double yMin = panel->yAxis()->min();
    const double yMax = panel->yAxis()->max();
    panel->setZoomPan(ZoomPanBehavior{ZoomMode::x});
    panel->zoomTo({0.5, 900}, {1.0, 1100});
    EXPECT_NEAR(panel->xAxis()->min(), 0.5, 0.01);
    EXPECT_NEAR(panel->xAxis()->max(), 1.0, 0.01);
    EXPECT_DOUBLE_EQ(panel->yAxis()->min(), yMin);
    EXPECT_TRUE(panel->isZoomed());
    panel->resetZoom();
    EXPECT_NEAR(panel->xAxis()->min(), 0.0, 1e-9);
    EXPECT_NEAR(panel->xAxis()->max(), 2.0, 1e-9);

    panel->setZoomPan(ZoomPanBehavior{ZoomMode::xy});
    panel->zoomTo({0.5, 900}, {1.0, 1100});
    EXPECT_NEAR(panel->yAxis()->min(), 900, 1);
    EXPECT_NEAR(panel->yAxis()->max(), 1100, 1);
    panel->resetZoom();
    EXPECT_DOUBLE_EQ(panel->yAxis()->max(), yMax);
}

TEST_F(ChartPanelTest, TrackballNamesTheNearestPointOfEverySeries) {
    auto panel = sampleChart();
    panel->setTrackball(TrackballBehavior{.xSuffix = " s", .ySuffix = " N"});
    const QString text = panel->trackballTextAt(panel->panelPosition({0.0, 1000}));
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], "Total: 1000.0 N");
    EXPECT_EQ(lines[2], "Left: 1300.0 N");
    EXPECT_TRUE(panel->trackballTextAt(QPointF(-5, -5)).isEmpty());
}

// In flight a plate reads a little below zero; the trackball shows no sign on a force or a
// time that rounds to zero ("0.0 Kg", not "-0.0 Kg"), and keeps it on one that shows a digit.
TEST_F(ChartPanelTest, TrackballShowsNoSignOnAValueThatRoundsToZero) {
    ChartPanel panel;
    panel.addLine("Total", {{-1.0, -0.04}, {-0.5, -0.04}, {0.5, -0.04}, {1.0, -0.04}}, {});
    panel.addLine("Left", {{-1.0, -0.2}, {1.0, -0.2}}, {});
    panel.setXRange(-1, 1);
    panel.setYRange(-1, 1);
    panel.setTrackball(TrackballBehavior{.xSuffix = " s", .ySuffix = " Kg"});
    panel.resize(400, 300);
    panel.show();
    QApplication::processEvents();
    // Just left of 0 s: the pointer's time is a hair below zero.
    const QPointF atZero = panel.panelPosition({0.0, 0.0});
    const QStringList lines = panel.trackballTextAt(atZero - QPointF(0.4, 0)).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "0.0 s");
    EXPECT_EQ(lines[1], "Total: 0.0 Kg");
    EXPECT_EQ(lines[2], "Left: -0.2 Kg");
}

TEST_F(ChartPanelTest, EachPointTrackballWritesOneBoxPerSeriesInItsFormat) {
    auto panel = sampleChart();
    panel->setTrackball(TrackballBehavior{.xDecimals = 2,
                                          .xPrefix = "Time: ",
                                          .xSuffix = " s",
                                          .ySuffix = " N",
                                          .tooltip = TrackballTooltip::eachPoint,
                                          .valueName = QString("Force")});
    const QStringList texts = panel->trackballTextsAt(panel->panelPosition({0.0, 1000}));
    EXPECT_EQ(texts,
              QStringList({"Time: 0.00 s\nForce: 1000.0 N", "Time: 0.00 s\nForce: 1300.0 N"}));
}

// A press-activated trackball appears where the chart is pressed and not on hover; one that
// stays shown survives the pointer leaving the chart.
TEST_F(ChartPanelTest, TrackballActivationAndLeaving) {
    const struct {
        TrackballActivation activation;
        bool staysShown;
        bool shownByHover;
        bool shownAfterLeave;
    } cases[] = {
        {TrackballActivation::hover, false, true, false},
        {TrackballActivation::hover, true, true, true},
        {TrackballActivation::tap, false, false, false},
        {TrackballActivation::tap, true, false, true},
    };
    for (const auto& c : cases) {
        auto panel = sampleChart();
        panel->setTrackball(
            TrackballBehavior{.activation = c.activation, .staysShown = c.staysShown});
        QWidget* viewport = panel->chartView()->viewport();
        const QPoint at =
            viewport->mapFrom(panel.get(), panel->panelPosition({1.0, 1000}).toPoint());
        const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, {});
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseMove, Qt::NoButton, {});
        EXPECT_EQ(panel->isTrackballShown(), c.shownByHover) << int(c.activation) << c.staysShown;
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::LeftButton, {});
        EXPECT_TRUE(panel->isTrackballShown());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(viewport, &leave);
        EXPECT_EQ(panel->isTrackballShown(), c.shownAfterLeave)
            << int(c.activation) << c.staysShown;
    }
}

// Whether Qt's tooltip goes now, without a wait on the real clock. Told to hide
// (QToolTip::hideText()), the tooltip goes on a short timer of its own (300 ms); left up, it has
// only its expiry timer, 10 s or more after it was shown. The short timers are fired here by
// hand: a tip that nobody told to hide stays.
bool tooltipGoesAtOnce() {
    if (!QToolTip::isVisible())
        return true;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->inherits("QTipLabel") || !widget->isVisible())
            continue;
        const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(widget);
        for (const QAbstractEventDispatcher::TimerInfo& timer : timers) {
            if (timer.interval < 10'000) {
                QTimerEvent fired(timer.timerId);
                QApplication::sendEvent(widget, &fired);
            }
        }
    }
    return !QToolTip::isVisible();
}

// What the pointer brought up over a chart (a marker's tooltip, a hovering trackball) goes
// when the pointer leaves, when the chart is hidden under it, and when the language changes;
// a trackball that stays shown goes only with the language its texts were written in. (Qt's
// tooltip also goes by itself when the pointer leaves or its widget hides; from a language
// change only the chart takes it away.)
TEST_F(ChartPanelTest, PointerTipsGoWithThePointerTheChartAndTheLanguage) {
    LocalizationScope texts;
    texts.load(Locale("en"));
    enum class Ending { pointerLeaves, chartHidden, languageChanged };
    const struct {
        Ending ending;
        bool staysShown;
        bool trackballAfter;
    } cases[] = {
        {Ending::pointerLeaves, false, false},   {Ending::pointerLeaves, true, true},
        {Ending::chartHidden, false, false},     {Ending::chartHidden, true, true},
        {Ending::languageChanged, false, false}, {Ending::languageChanged, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.ending) << " " << c.staysShown);
        auto panel = sampleChart();
        panel->addMarkers("Takeoff", {{{0.4, 800}}}, {.tooltip = true});
        panel->setTrackball(TrackballBehavior{.staysShown = c.staysShown});
        QApplication::processEvents();
        QWidget* viewport = panel->chartView()->viewport();
        const QPoint at =
            viewport->mapFrom(panel.get(), panel->panelPosition({0.4, 800}).toPoint());
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, {}, {});
        QApplication::sendEvent(viewport, &move);
        ASSERT_TRUE(panel->isTrackballShown());
        ASSERT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), "Takeoff");
        switch (c.ending) {
            case Ending::pointerLeaves: {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(viewport, &leave);
                break;
            }
            case Ending::chartHidden:
                panel->hide();
                break;
            case Ending::languageChanged:
                texts.load(Locale(texts.locale().language() == "en" ? "de" : "en"));
                break;
        }
        EXPECT_EQ(panel->isTrackballShown(), c.trackballAfter);
        EXPECT_TRUE(tooltipGoesAtOnce());
    }
}

TEST_F(ChartPanelTest, MarkersTakeTheirShapeAndNameThemselvesUnderThePointer) {
    auto panel = sampleChart();
    const struct {
        ChartMarkerShape shape;
        QScatterSeries::MarkerShape drawn;
        double y;
    } cases[] = {
        {ChartMarkerShape::circle, QScatterSeries::MarkerShapeCircle, 700},
        {ChartMarkerShape::diamond, QScatterSeries::MarkerShapeRotatedRectangle, 800},
        {ChartMarkerShape::triangle, QScatterSeries::MarkerShapeTriangle, 900},
    };
    for (const auto& c : cases) {
        QScatterSeries* series =
            panel->addMarkers(QString("Marker %1").arg(c.y), {{{0.4, c.y}}},
                              {.size = 8, .borderWidth = 1, .shape = c.shape, .tooltip = true});
        EXPECT_EQ(series->markerShape(), c.drawn);
        EXPECT_EQ(series->markerSize(), 8);
    }
    QApplication::processEvents();
    EXPECT_EQ(panel->markerTooltipAt(panel->panelPosition({0.4, 800}) + QPointF(3, -3)),
              "Marker 800");
    EXPECT_TRUE(panel->markerTooltipAt(panel->panelPosition({0.4, 850})).isEmpty());
    // Markers without the tooltip flag say nothing.
    EXPECT_TRUE(panel->markerTooltipAt(panel->panelPosition({1.0, 1100})).isEmpty());
    saveScreenshot(panel->renderImage(1.0, QColor::fromRgba(0xFF252F39)), "chart_panel_markers");
}

TEST_F(ChartPanelTest, SeriesAnimationIsOffUntilGivenADuration) {
    ChartPanel panel;
    EXPECT_EQ(panel.chart()->animationOptions(), QChart::NoAnimation);
    panel.setSeriesAnimation(1500);
    EXPECT_EQ(panel.chart()->animationOptions(), QChart::SeriesAnimations);
    EXPECT_EQ(panel.chart()->animationDuration(), 1500);
    panel.setSeriesAnimation(std::nullopt);
    EXPECT_EQ(panel.chart()->animationOptions(), QChart::NoAnimation);
}

TEST_F(ChartPanelTest, KeyReachesTheChartBuiltUnderIt) {
    ChartKey key;
    EXPECT_EQ(key.panel(), nullptr);
    const ChartKey copy = key;
    auto panel = std::make_unique<ChartPanel>();
    copy.attach(panel.get());
    EXPECT_EQ(key.panel(), panel.get());
    EXPECT_FALSE(key == ChartKey());
    panel.reset();
    EXPECT_EQ(key.panel(), nullptr);
}

}  // namespace
}  // namespace vg
