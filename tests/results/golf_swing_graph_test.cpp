// The golf swing graphs of one hand-made swing: which graph opens, the notices of missing
// series, the force unit, the weight shift, the event markers and the centre-of-pressure paths.
#include "results/golf_swing_graph_widget.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>

#include "core/golf_metric_table.h"
#include "platform/asset_locator.h"
#include "support/animation_drivers.h"
#include "support/asset_files.h"
#include "widget_test_fixture.h"
#include "widgets/app_theme.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/cop_plate/dual_plate_cop_visualisation.h"
#include "widgets/cop_plate/force_plate_painter.h"

namespace vg {
namespace {

// A swing of `count` samples at 100 Hz: plate forces 300 + i and 500 + i, a weight share
// rising from 40 %, torque and horizontal force as sines, events at 0.2, 0.5 and 0.8 s.
std::shared_ptr<GolfSwingResult> handMadeSwing(std::size_t count = 100, bool secondPlate = true,
                                               bool withCop = true) {
    // The definitions are loaded before the GolfMetricTable at the end is constructed. Each call
    // loads them again, so a test needs no set-up of its own.
    GolfMetricTable::initializeFromJson(
        test::definitionDocument(MetricDefinitionKind::golfMetricTable));
    std::vector<double> time, fp1, fp2, total;
    GolfSwingSeries series;
    // Both series are optional. They need an empty vector first, because push_back through an
    // empty optional is undefined behaviour.
    series.torqueData.emplace();
    series.horizontalForceX.emplace();
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / 100;
        time.push_back(t);
        fp1.push_back(300 + static_cast<double>(i));
        fp2.push_back(500 + static_cast<double>(i));
        // With one plate the total is that plate alone: sample 10 gives 310, against 310 + 510 =
        // 820 with two.
        total.push_back(fp1.back() + (secondPlate ? fp2.back() : 0));
        // The share passes 50 % at sample 25 and ends at 79.6 % for 100 samples, so the swing has
        // both negative and positive deviations from an even split.
        series.weightDistributionPercent.push_back(40 + 0.4 * static_cast<double>(i));
        series.torqueData->push_back(50 * std::sin(t * 6));
        series.horizontalForceX->push_back(20 * std::cos(t * 6));
    }
    // Without this block the four coordinate series stay absent, not empty, which is the state
    // behind the "not available" notice.
    if (withCop) {
        series.leftCopX.emplace();
        series.leftCopY.emplace();
        series.rightCopX.emplace();
        series.rightCopY.emplace();
        for (std::size_t i = 0; i < count; ++i) {
            const double d = static_cast<double>(i);
            series.leftCopX->push_back(150 + d * 0.3);
            series.leftCopY->push_back(250 + 40 * std::sin(d / 15));
            series.rightCopX->push_back(200 - d * 0.3);
            series.rightCopY->push_back(250 + 40 * std::cos(d / 15));
        }
    }
    auto raw = std::make_shared<RawData>(
        RawData::withTime(100, time, fp1, secondPlate ? std::optional(fp2) : std::nullopt, total));
    // The annotated stretch starts at 10 s, but the samples and the three event times count from
    // 0. For 100 samples it runs from 10.0 to 10.99, so the two scales must not be mixed.
    GolfAnnotations annotations(true, 10.0, 10.0 + static_cast<double>(count - 1) / 100);
    annotations.swingStartTime.rawValue = 0.2;
    annotations.backswingPeakTime.rawValue = 0.5;
    annotations.impactTime.rawValue = 0.8;
    return std::make_shared<GolfSwingResult>(Date{}, GolfMetricTable(), annotations, raw,
                                             std::move(series));
}

class GolfSwingGraphTest : public test::WidgetTest {
  protected:
    GolfSwingGraphTest() {
        // A function-local static is initialised once, so the fonts load for the first test only,
        // while the theme is applied again for each one.
        static const int fonts = AppTheme::loadFonts(AssetLocator(QString::fromUtf8(VG_ASSET_DIR)));
        (void)fonts;
        AppTheme::apply(*qApp, 1.0);
    }

    GolfSwingGraphWidget* show(std::shared_ptr<const GolfSwingResult> swing,
                               ForceUnit unit = ForceUnit::newton) {
        // The window is passed as the parent and the fixture never deletes graph_. A second call
        // points graph_ at the new widget.
        graph_ = new GolfSwingGraphWidget(std::move(swing), unit, window_.get());
        graph_->setGeometry(0, 0, 700, 420);
        graph_->show();
        QCoreApplication::processEvents();
        return graph_;
    }
    // Gives an empty string both when there is no notice label and when the label has no text, so
    // an empty result means only that no notice can be read.
    QString noticeText() const {
        const auto* label = graph_->findChild<QLabel*>(QStringLiteral("golf_graph_notice"));
        return label ? label->text() : QString();
    }
    // Needs a graph that has a chart, since chart() is null on the centre-of-pressure graph. The
    // result is null when no series has the name or when the match is not a line series.
    QLineSeries* line(const QString& name) const {
        for (auto* series : graph_->chart()->chart()->series()) {
            if (series->name() == name)
                return qobject_cast<QLineSeries*>(series);
        }
        return nullptr;
    }

    // The graph once its curves have drawn themselves in.
    static QPixmap atRest(QWidget* widget) {
        // Several passes, because handling one batch of events can post further ones, such as
        // layout and repaint requests.
        for (int i = 0; i < 8; ++i)
            QCoreApplication::processEvents();
        return widget->grab();
    }

    test::FinishedAnimations animations_;
    GolfSwingGraphWidget* graph_ = nullptr;
};

TEST_F(GolfSwingGraphTest, OpensOnTorqueAndEachButtonShowsItsGraph) {
    show(handMadeSwing());
    EXPECT_EQ(graph_->selectedGraph(), GraphType::torque);
    ASSERT_NE(graph_->chart(), nullptr);
    EXPECT_EQ(graph_->chart()->yAxis()->titleText(), QStringLiteral("Torque (N·m)"));
    EXPECT_EQ(graph_->chart()->xAxis()->titleText(), QStringLiteral("Time (s)"));
    // The curves draw themselves in over 1500 ms.
    EXPECT_EQ(graph_->chart()->chart()->animationOptions(), QChart::SeriesAnimations);
    EXPECT_EQ(graph_->chart()->chart()->animationDuration(), 1500);
    saveScreenshot(atRest(graph_), QStringLiteral("golf_graph_torque"));
    // The fill colour tells the buttons apart: #354150 marks the open graph, #535c68 one that is
    // not selected.
    EXPECT_TRUE(
        graph_->button(GraphType::torque)->styleSheet().contains(QStringLiteral("#354150")));
    EXPECT_TRUE(graph_->button(GraphType::force)->styleSheet().contains(QStringLiteral("#535c68")));
    // Raised buttons: an edge even for the selected one, whose fill is the chart's own.
    for (const GraphType type : {GraphType::torque, GraphType::force})
        EXPECT_TRUE(graph_->button(type)->styleSheet().contains(QStringLiteral("border: 1px")));

    graph_->button(GraphType::weightDistribution)->click();
    EXPECT_EQ(graph_->selectedGraph(), GraphType::weightDistribution);
    // The axis is not fitted to the data. It covers each possible deviation, from a share of 0 %
    // (-50) to 100 % (50), although this swing only spans -10 to 29.6.
    EXPECT_EQ(graph_->chart()->yAxis()->min(), -50);
    EXPECT_EQ(graph_->chart()->yAxis()->max(), 50);
    saveScreenshot(atRest(graph_), QStringLiteral("golf_graph_weight"));
    graph_->button(GraphType::horizontalForce)->click();
    saveScreenshot(atRest(graph_), QStringLiteral("golf_graph_horizontal"));
    graph_->button(GraphType::copPath)->click();
    // The path graph is not a chart: chart() becomes null and copDrawing() takes its place, so
    // code that switches graphs has to check which of the two it has.
    EXPECT_EQ(graph_->chart(), nullptr);
    EXPECT_TRUE(noticeText().isEmpty());
    ASSERT_NE(graph_->copDrawing(), nullptr);
    const CopPlateInputs& inputs = graph_->copDrawing()->inputs();
    EXPECT_EQ(inputs.leftPositions->size(), 100u);
    EXPECT_EQ(inputs.rightPositions->size(), 100u);
    // The whole path is drawn without a sample, logo or ellipses, while both plates count as
    // active.
    EXPECT_FALSE(inputs.sample || inputs.logo || inputs.leftEllipse || inputs.rightEllipse);
    EXPECT_TRUE(inputs.leftActive && inputs.rightActive);
    QCoreApplication::processEvents();
    saveScreenshot(atRest(graph_), QStringLiteral("golf_graph_cop"));

    // Another swing keeps the selection.
    graph_->setSwing(handMadeSwing(80), ForceUnit::newton);
    EXPECT_EQ(graph_->selectedGraph(), GraphType::copPath);
}

TEST_F(GolfSwingGraphTest, MissingSeriesShowTheirNotices) {
    auto swing = handMadeSwing(100, true, false);
    // A series can be missing in two ways, present but empty as here, or an absent optional as on
    // the next line. Both have to end in a notice.
    swing->horizontalForceX->clear();
    swing->torqueData.reset();
    show(swing);
    // Torque is the graph that opens, so its notice appears without any selection.
    EXPECT_EQ(noticeText(), QStringLiteral("No torque data available"));
    graph_->selectGraph(GraphType::horizontalForce);
    EXPECT_EQ(noticeText(), QStringLiteral("No horizontal force data available"));
    graph_->selectGraph(GraphType::copPath);
    EXPECT_EQ(noticeText(), QStringLiteral("Center of Pressure not available"));
    saveScreenshot(atRest(graph_), QStringLiteral("golf_graph_cop_notice"));
}

TEST_F(GolfSwingGraphTest, ForcesFollowTheAxisUnit) {
    show(handMadeSwing(100, false), ForceUnit::kilogram);
    graph_->selectGraph(GraphType::force);
    EXPECT_EQ(graph_->chart()->yAxis()->titleText(), QStringLiteral("Force (kilogram)"));
    QLineSeries* left = line(QStringLiteral("Left Plate"));
    QLineSeries* right = line(QStringLiteral("Right Plate"));
    QLineSeries* total = line(QStringLiteral("Total"));
    ASSERT_TRUE(left && right && total);
    // The right curve still exists under its name but has no points, so a single-plate swing keeps
    // the same three series.
    EXPECT_EQ(right->count(), 0);
    ASSERT_EQ(left->count(), 100);
    // Sample 10 is 310 N, about 31.61 kg after the conversion. The total is the same because there
    // is no second plate to add.
    EXPECT_DOUBLE_EQ(left->at(10).y(), 310 * 0.1019716213);
    EXPECT_DOUBLE_EQ(total->at(10).y(), 310 * 0.1019716213);
    saveScreenshot(atRest(graph_), QStringLiteral("golf_graph_force_kg"));
}

TEST_F(GolfSwingGraphTest, EventMarkersTakeTheNearestEarlierSampleAtTheEventsOwnTime) {
    auto swing = handMadeSwing();
    swing->plotAnnotations.swingStartTime.rawValue = 0.205;  // halfway between 0.20 and 0.21
    // An event without a time gets no marker, so the three events give two markers and markers[1]
    // is the impact.
    swing->plotAnnotations.backswingPeakTime.rawValue.reset();
    swing->plotAnnotations.impactTime.rawValue = 5.0;  // nearest: the last sample
    // Shorter than the recording: the nearest samples, 20 and 99, have no entry here.
    const std::vector<double> values{1, 2, 3};
    std::vector<double> longValues(100);
    // Each value equals its index, so the height of a marker tells which sample was picked.
    for (std::size_t i = 0; i < longValues.size(); ++i)
        longValues[i] = static_cast<double>(i);

    const auto markers = GolfSwingGraphWidget::eventMarkers(*swing, longValues);
    ASSERT_EQ(markers.size(), 2u);
    // The tie between samples 20 and 21 goes to the earlier one, but the marker stays at 0.205 s
    // and does not move to the sample's time.
    EXPECT_EQ(markers[0].value, QPointF(0.205, 20));
    EXPECT_EQ(markers[0].label, QStringLiteral("Start of backswing"));
    EXPECT_EQ(markers[1].value, QPointF(5.0, 99));
    // A nearest sample beyond the values adds no marker.
    EXPECT_EQ(GolfSwingGraphWidget::eventMarkers(*swing, values).size(), 0u);
    EXPECT_TRUE(GolfSwingGraphWidget::eventMarkers(*swing, {}).empty());
}

TEST_F(GolfSwingGraphTest, WeightShiftIsTheDeviationFromAnEvenSplit) {
    auto swing = handMadeSwing(2);
    swing->weightDistributionPercent = {50, 75};
    // Each share minus 50: 50 gives 0 and 75 gives 25.
    EXPECT_EQ(GolfSwingGraphWidget::weightDeviations(*swing), (std::vector<double>{0, 25}));
}

TEST_F(GolfSwingGraphTest, CopPathsUseTheShortestSeriesAndSkipMissingCoordinatesPerPlate) {
    auto swing = handMadeSwing(500);
    // The four lengths are now 500 and 498 on the left, 499 and 500 on the right. The shortest,
    // 498, limits both plates.
    swing->leftCopY->resize(498);
    swing->rightCopX->resize(499);
    (*swing->leftCopX)[3].reset();
    (*swing->rightCopY)[7].reset();
    const auto paths = GolfSwingGraphWidget::copPaths(*swing);
    ASSERT_TRUE(paths);
    // Of the 498 common samples the left path loses number 3 and the right path number 7, which
    // leaves 497 each.
    EXPECT_EQ(paths->left.size(), 497u);
    EXPECT_EQ(paths->right.size(), 497u);
    // The left plate's gap at sample 3 does not touch the right path, whose own gap comes later,
    // so index 3 is still sample 3.
    EXPECT_EQ(paths->right[3], QPointF(*(*swing->rightCopX)[3], *(*swing->rightCopY)[3]));
    // One absent series of the four is enough to give no paths at all, even though the left plate
    // still has both of its own.
    swing->rightCopY.reset();
    EXPECT_FALSE(GolfSwingGraphWidget::copPaths(*swing));
}

}  // namespace
}  // namespace vg
