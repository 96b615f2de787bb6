// The tour's pictures show charts at the end of their series animations.
#include "chart_animations.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsObject>
#include <QLineSeries>
#include <memory>

#include "support/animation_drivers.h"

namespace vg {
namespace {

// The tour's library brings its own sanitizer settings, so the tests' shared application
// helper is not linked here.
void widgetApplication() {
    static int argc = 1;
    static char name[] = "tour_pictures_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics must outlive it, and the process ends right after.
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

// A line chart of fixed points, animated as the results graphs are or not at all.
std::unique_ptr<QChartView> lineChart(QChart::AnimationOptions options) {
    auto* series = new QLineSeries;
    for (int i = 0; i <= 20; ++i)
        series->append(i, (i * 37) % 11);
    auto* chart = new QChart;
    chart->setAnimationOptions(options);
    chart->setAnimationDuration(1500);
    chart->legend()->hide();
    chart->addSeries(series);
    chart->createDefaultAxes();
    auto view = std::make_unique<QChartView>(chart);
    view->resize(400, 300);
    view->show();
    return view;
}

int runningAnimations(QChartView& view) {
    int running = 0;
    for (QGraphicsItem* item : view.scene()->items())
        if (QGraphicsObject* object = item->toGraphicsObject())
            for (QAbstractAnimation* animation : object->findChildren<QAbstractAnimation*>())
                running += animation->state() == QAbstractAnimation::Running;
    return running;
}

TEST(ChartAnimationsTest, APictureShowsTheCurveAsDrawnWithoutAnimation) {
    widgetApplication();
    // Time stands still: left alone, the animation stays at its first frame.
    test::SteppedAnimations animations;
    const auto animated = lineChart(QChart::SeriesAnimations);
    const auto still = lineChart(QChart::NoAnimation);
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    ASSERT_GT(runningAnimations(*animated), 0);
    const QImage atStart = animated->grab().toImage();

    tour::finishChartAnimations(animated.get());

    EXPECT_EQ(runningAnimations(*animated), 0);
    const QImage atEnd = animated->grab().toImage();
    EXPECT_NE(atEnd, atStart);
    EXPECT_EQ(atEnd, still->grab().toImage());
}

}  // namespace
}  // namespace vg
