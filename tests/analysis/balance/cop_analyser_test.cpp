/*
 * Checks the balance analysis end to end and piece by piece, on synthetic recordings whose right
 * answers can be worked out by hand. The helpers turn a wanted centre of pressure and load into
 * four cell forces per plate, so a position has to travel through ForceSample and LoadCells before
 * the analyser measures it. The first tests run CopAnalyser::analyzeCopData on whole recordings
 * and look at its error texts, stance and metrics. Later ones call the distance, velocity, area
 * and symmetry functions and CopEllipseCalculator directly with bare positions, where edge cases
 * are easier to set up. The last test chains extraction, CopFilter and the ellipse fit.
 */
#include "analysis/balance/cop_analyser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "analysis/balance/cop_ellipse_calculator.h"
#include "analysis/balance/cop_filter.h"
#include "core/errors.h"

namespace vg {
namespace {

using ::testing::ElementsAre;

constexpr double kKilogram = 9.81;  // newtons

// The four cell forces that put a plate's centre of pressure at `p` under `load` newtons:
// bilinear shares of the cells at (30, 40), (320, 40), (320, 460) and (30, 460).
std::vector<double> cellsFor(OffsetOrv p, double load) {
    // u and v run from 0 to 1 between the cells, so (175, 250) gives u = v = 0.5 and a quarter of
    // the load on each cell. Outside that span some shares turn negative, yet they still add up to
    // the load.
    const double u = (p.dx() - 30) / 290;
    const double v = (p.dy() - 40) / 420;
    return {load * (1 - u) * (1 - v), load * u * (1 - v), load * u * v, load * (1 - u) * v};
}

// A dual-plate sample with both plates' positions and loads (newtons).
ForceSample dualSample(OffsetOrv left, double leftLoad, OffsetOrv right, double rightLoad) {
    // Left cells must come before right ones: the combined list is how LoadCells tells the plates
    // apart.
    std::vector<double> cells = cellsFor(left, leftLoad);
    const std::vector<double> rightCells = cellsFor(right, rightLoad);
    cells.insert(cells.end(), rightCells.begin(), rightCells.end());
    return ForceSample(leftLoad, rightLoad, LoadCells(cells));
}

// `n` samples whose left and right positions move along x by the given steps (mm/sample).
std::vector<ForceSample> swaying(std::size_t n, double leftStep, double leftLoad, double rightStep,
                                 double rightLoad) {
    // Both paths start at x = 100 and keep y at 250, so they are straight lines of n − 1 equal
    // steps. That makes path length and speed exact products of the step size.
    std::vector<ForceSample> samples;
    for (std::size_t i = 0; i < n; ++i) {
        const auto k = static_cast<double>(i);
        samples.push_back(
            dualSample({100 + leftStep * k, 250}, leftLoad, {100 + rightStep * k, 250}, rightLoad));
    }
    return samples;
}

// Gives the error text of a failed analysis, or a marker that matches no expected message when
// nothing was thrown. Any exception other than ArgumentError passes through and fails the test.
std::string failureOf(const std::vector<ForceSample>& samples, double fs) {
    try {
        CopAnalyser::analyzeCopData(samples, fs);
    } catch (const ArgumentError& error) {
        return error.what();
    }
    return "(no failure)";
}

// The points are evenly spaced and the first is not repeated at the end, so for three or more the
// mean is the centre and the squared x offsets sum to points × radius² / 2. For 8 points of radius
// 10 that is 400, the number behind the expected ellipse sizes below.
std::vector<OffsetOrv> circle(std::size_t points, double radius, OffsetOrv centre = {0, 0}) {
    std::vector<OffsetOrv> positions;
    for (std::size_t i = 0; i < points; ++i) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(i) / points;
        positions.emplace_back(centre.dx() + radius * std::cos(angle),
                               centre.dy() + radius * std::sin(angle));
    }
    return positions;
}

// Two angles describe the same axis when they differ by a multiple of π.
double axisDifference(double a, double b) {
    // std::remainder picks the nearest multiple of π, so the result lies between 0 and π/2. Angles
    // of π/2 and −π/2 compare as 0, which a plain subtraction would report as π.
    const double d = std::remainder(a - b, std::numbers::pi);
    return std::abs(d);
}

// ---- The analysis ----------------------------------------------------------------------

TEST(CopAnalyser, NeedsTwoAndAHalfSecondsOfSamples) {
    const double fs = 100;
    const auto enough = swaying(250, 0.3, 40 * kKilogram, 0.1, 40 * kKilogram);
    // 2.5 s at 100 Hz is 250 samples; dropping the last one leaves 249, just below the limit. The
    // loads are far above the force threshold, so the sample count alone decides the outcome.
    const std::vector<ForceSample> tooFew(enough.begin(), enough.end() - 1);
    EXPECT_EQ(failureOf(tooFew, fs),
              "Not enough samples for COP analysis - need at least 2.5 seconds");
    EXPECT_NO_THROW(CopAnalyser::analyzeCopData(enough, fs));
    // ceil(2.5 × 988.4) = 2471.
    const auto atDeviceRate = swaying(2471, 0.3, 40 * kKilogram, 0.1, 40 * kKilogram);
    EXPECT_NO_THROW(CopAnalyser::analyzeCopData(atDeviceRate, 988.4));
    EXPECT_EQ(failureOf({atDeviceRate.begin(), atDeviceRate.end() - 1}, 988.4),
              "Not enough samples for COP analysis - need at least 2.5 seconds");
    // With a NaN rate there is no valid minimum count, and comparisons with NaN are false. A check
    // written as "fewer than the minimum" would let it through, so this pins that it is refused as
    // too short.
    EXPECT_EQ(failureOf(enough, std::numeric_limits<double>::quiet_NaN()),
              "Not enough samples for COP analysis - need at least 2.5 seconds");
}

TEST(CopAnalyser, NeedsMoreThanTenKilogramsOnAPlate) {
    // 98.1 N is exactly 10 kg: not enough.
    EXPECT_EQ(failureOf(swaying(250, 0.3, 98.1, 0.1, 98.1), 100),
              "No force detected on either plate - cannot analyze COP");
    // With 98.2 N on the left and exactly 98.1 N on the right, only the left plate passes the
    // limit. The threshold is therefore applied to each plate on its own, not to their sum.
    EXPECT_EQ(CopAnalyser::analyzeCopData(swaying(250, 0.3, 98.2, 0.1, 98.1), 100).stance(),
              Stance::LEFT);
    // A one-plate device: no second channel counts as no load.
    std::vector<ForceSample> onePlate;
    for (int i = 0; i < 250; ++i)
        onePlate.emplace_back(30 * kKilogram, std::nullopt,
                              LoadCells(cellsFor({175, 250}, 30 * kKilogram)));
    EXPECT_EQ(CopAnalyser::analyzeCopData(onePlate, 100).stance(), Stance::LEFT);
}

// The loads differ on purpose: an average weighted by load would give about 20.7 mm/s for the
// combined velocity, while the expected 20 is the plain mean of 30 and 10.
TEST(CopAnalyser, MeasuresBothPlatesAndComparesThem) {
    // 100 Hz: the left path moves 0.3 mm per sample (30 mm/s), the right one 0.1 (10 mm/s).
    const auto table =
        CopAnalyser::analyzeCopData(swaying(250, 0.3, 40 * kKilogram, 0.1, 35 * kKilogram), 100);
    EXPECT_EQ(table.stance(), Stance::DUAL);
    // A metric without a value reads as −1, which no numeric expectation below accepts. The key
    // itself must exist in the table, because the pointer is dereferenced unchecked.
    auto value = [&](const char* key) { return table.metricByKey(key)->rawValue.value_or(-1); };
    // 250 samples span 249 intervals, so 74.7 mm over 2.49 s is 30 mm/s. Dividing by the number of
    // samples instead would give 29.88 and fail.
    EXPECT_NEAR(value("left_mean_velocity"), 30, 1e-9);
    EXPECT_NEAR(value("right_mean_velocity"), 10, 1e-9);
    // The index is the difference over the sum, in percent: (30 − 10) / (30 + 10) × 100 = 50.
    EXPECT_NEAR(value("mean_velocity_symmetry_index"), 50, 1e-9);
    EXPECT_NEAR(value("mean_velocity"), 20, 1e-9);
    EXPECT_NEAR(value("left_total_excursion"), 249 * 0.3, 1e-9);
    EXPECT_NEAR(value("right_total_excursion"), 249 * 0.1, 1e-9);
    EXPECT_NEAR(value("total_excursion_symmetry_index"), 50, 1e-9);
    EXPECT_NEAR(value("total_excursion"), 249 * 0.2, 1e-9);
    // Straight paths cover no area, so there is nothing to compare.
    EXPECT_NEAR(value("left_area_of_cop_ellipse"), 0, 1e-6);
    EXPECT_NEAR(value("right_area_of_cop_ellipse"), 0, 1e-6);
    EXPECT_FALSE(std::isnan(value("area_of_cop_ellipse")));
}

// The unloaded left plate is given a different step (0.3) from the right (0.2). A result of 20
// mm/s therefore shows that the idle plate was left out and not averaged in.
TEST(CopAnalyser, UsesTheActivePlateAloneOnOnePlate) {
    // Only the right plate is loaded; the left one reports its centre.
    const auto table = CopAnalyser::analyzeCopData(swaying(300, 0.3, 0, 0.2, 50 * kKilogram), 100);
    EXPECT_EQ(table.stance(), Stance::RIGHT);
    std::vector<std::string> valued;
    for (const Metric* metric : table.allMetricsAsList()) {
        if (metric->rawValue)
            valued.push_back(metric->key);
    }
    // ElementsAre compares in sequence, so this also fixes the order in which the table lists
    // these metrics. The per-side values and symmetry indices must stay unset on a single-leg
    // stance.
    EXPECT_THAT(valued, ElementsAre("mean_velocity", "total_excursion", "area_of_cop_ellipse"));
    EXPECT_NEAR(*table.metricByKey("mean_velocity")->rawValue, 20, 1e-9);
    EXPECT_NEAR(*table.metricByKey("total_excursion")->rawValue, 299 * 0.2, 1e-9);
}

TEST(CopAnalyser, SkipsSamplesWithoutPositions) {
    std::vector<ForceSample> samples = swaying(250, 0.3, 40 * kKilogram, 0.1, 40 * kKilogram);
    // This sample has loads but no cell forces, so no position can be derived from it. It sits in
    // the middle of the recording, and both extractions must drop it and keep the other 250.
    samples.insert(samples.begin() + 100, ForceSample(40 * kKilogram, 40 * kKilogram));
    EXPECT_EQ(CopAnalyser::extractLeftPlateCOP(samples).size(), 250u);
    EXPECT_EQ(CopAnalyser::extractRightPlateCOP(samples).size(), 250u);
}

// ---- The measures ----------------------------------------------------------------------

TEST(CopMeasures, VelocityAndPathLength) {
    // A 3-4-5 triangle: the distance is exactly 5, and one interval at 960 Hz lasts 1/960 s,
    // giving 5 × 960 mm/s.
    const std::vector<OffsetOrv> two{{0, 0}, {3, 4}};
    EXPECT_EQ(CopAnalyser::calculateTotalDistance(two), 5);
    EXPECT_EQ(CopAnalyser::calculateMeanVelocity(two, 960), 5 * 960);
    EXPECT_EQ(CopAnalyser::calculate95PercentEllipseArea(two), 0);

    // Too few points for an interval, or a negative rate, yield 0 instead of a division by zero or
    // a negative speed.
    EXPECT_EQ(CopAnalyser::calculateMeanVelocity({}, 100), 0);
    EXPECT_EQ(CopAnalyser::calculateMeanVelocity(std::vector<OffsetOrv>{{1, 1}}, 100), 0);
    EXPECT_EQ(CopAnalyser::calculateMeanVelocity(two, -100), 0);
    EXPECT_EQ(CopAnalyser::calculateTotalDistance({}), 0);
}

TEST(CopMeasures, EllipseAreaOfACircle) {
    // Each axis has the sample variance 400 / 7 (divisor n − 1), and the area is π × 5.991 × 400 /
    // 7 ≈ 1075.5. Dividing by n would give a smaller area.
    EXPECT_NEAR(CopAnalyser::calculate95PercentEllipseArea(circle(8, 10, {175, 250})),
                1075.50180500894, 1e-9);
    EXPECT_EQ(CopAnalyser::calculate95PercentEllipseArea(circle(2, 10)), 0);
}

// One table covers three cases: 30 and 10 give 50, two zeros have no positive sum to divide by,
// and the area has a left side only. The last two must leave the index unset, not 0, since 0 would
// read as perfect symmetry.
TEST(CopMeasures, SymmetryIndicesNeedBothSidesAndAPositiveSum) {
    CopMetricTable table(Stance::DUAL);
    table.metricByKey("left_mean_velocity")->rawValue = 30;
    table.metricByKey("right_mean_velocity")->rawValue = 10;
    table.metricByKey("left_total_excursion")->rawValue = 0;
    table.metricByKey("right_total_excursion")->rawValue = 0;
    table.metricByKey("left_area_of_cop_ellipse")->rawValue = 12;
    CopAnalyser::calculateSymmetryIndices(table);
    EXPECT_EQ(table.metricByKey("mean_velocity_symmetry_index")->rawValue, 50);
    EXPECT_FALSE(table.metricByKey("total_excursion_symmetry_index")->rawValue);
    EXPECT_FALSE(table.metricByKey("area_of_cop_ellipse_symmetry_index")->rawValue);
}

// ---- The ellipse -----------------------------------------------------------------------

TEST(CopEllipse, FollowsTheSpreadOfThePositions) {
    // Two positions are too few for an ellipse, so the result is an empty optional here, where the
    // area function returns 0.
    EXPECT_FALSE(CopEllipseCalculator::calculateEllipseParameters(circle(2, 10)));

    const auto round = CopEllipseCalculator::calculateEllipseParameters(circle(8, 10, {175, 250}));
    ASSERT_TRUE(round);
    EXPECT_NEAR(round->center().dx(), 175, 1e-12);
    EXPECT_NEAR(round->center().dy(), 250, 1e-12);
    EXPECT_NEAR(round->semiMajorAxis(), round->semiMinorAxis(), 1e-9);
    EXPECT_NEAR(round->semiMajorAxis(), std::sqrt(5.991 * 400 / 7), 1e-9);

    // An exact circle (no covariance, equal variances) has angle 0.
    const std::vector<OffsetOrv> square{{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const auto exact = CopEllipseCalculator::calculateEllipseParameters(square);
    EXPECT_EQ(exact->rotationAngle(), 0);
    EXPECT_NEAR(exact->semiMajorAxis(), exact->semiMinorAxis(), 1e-6);
}

// The wobble case is the delicate one. Its x and y offsets have zero covariance, just like a path
// along x, so the direction has to come from comparing the variances: y varies more, and the
// answer is π/2 instead of 0.
TEST(CopEllipse, LiesAlongTheSway) {
    struct Case {
        const char* name;
        std::vector<OffsetOrv> positions;
        double angle;
    };
    const std::vector<Case> cases{
        {"along x", {{0, 5}, {1, 5}, {3, 5}, {7, 5}}, 0},
        {"along y", {{5, 0}, {5, 1}, {5, 3}, {5, 7}}, std::numbers::pi / 2},
        {"along y with a sideways wobble",
         {{0, 0}, {0.1, 2}, {0.1, 4}, {0, 6}},
         std::numbers::pi / 2},
        {"mostly along y, leaning", {{0, 0}, {0.1, 2}, {0.2, 4}, {0.3, 6}}, std::atan2(6, 0.3)},
        {"along the diagonal", {{0, 0}, {1, 1}, {2, 2}, {4, 4}}, std::numbers::pi / 4},
        {"along the other diagonal", {{0, 0}, {1, -1}, {2, -2}, {4, -4}}, -std::numbers::pi / 4},
    };
    for (const Case& c : cases) {
        const auto ellipse = CopEllipseCalculator::calculateEllipseParameters(c.positions);
        ASSERT_TRUE(ellipse) << c.name;
        EXPECT_LT(axisDifference(ellipse->rotationAngle(), c.angle), 0.01) << c.name;
        EXPECT_GE(ellipse->semiMajorAxis(), ellipse->semiMinorAxis()) << c.name;
    }
    // Collinear paths: no width and no area, never NaN.
    const std::vector<OffsetOrv> line{{0, 0}, {0.1, 0.3}, {0.2, 0.6}, {0.7, 2.1}};
    // On a straight line the smaller variance is 0 in theory, but rounding can push it slightly
    // negative, and its square root would then be NaN. Both the ellipse and the area have to hold
    // up against that.
    const auto flat = CopEllipseCalculator::calculateEllipseParameters(line);
    EXPECT_FALSE(std::isnan(flat->semiMinorAxis()));
    EXPECT_NEAR(flat->semiMinorAxis(), 0, 1e-6);
    EXPECT_FALSE(std::isnan(CopAnalyser::calculate95PercentEllipseArea(line)));
    EXPECT_NEAR(CopAnalyser::calculate95PercentEllipseArea(line), 0, 1e-6);
    // All positions at one point: everything 0.
    const std::vector<OffsetOrv> still(5, OffsetOrv(175, 250));
    const auto point = CopEllipseCalculator::calculateEllipseParameters(still);
    EXPECT_EQ(point->semiMajorAxis(), 0);
    EXPECT_EQ(point->semiMinorAxis(), 0);
    EXPECT_EQ(CopAnalyser::calculate95PercentEllipseArea(still), 0);
}

// A straight path must survive filtering with its centre and direction intact: x runs from 100 to
// 124.95, so the mean is 112.475.
TEST(CopEllipse, OfTheFilteredPathOfARecording) {
    // The provider's road: filter the active plate's path, then fit the ellipse.
    const auto samples = swaying(500, 0.05, 40 * kKilogram, 0.02, 40 * kKilogram);
    const auto filtered =
        CopFilter::filterTimeSeries(CopAnalyser::extractLeftPlateCOP(samples), 100);
    const auto ellipse = CopEllipseCalculator::calculateEllipseParameters(filtered);
    ASSERT_TRUE(ellipse);
    EXPECT_NEAR(ellipse->center().dx(), 100 + 0.05 * 499 / 2, 1e-6);
    EXPECT_NEAR(ellipse->center().dy(), 250, 1e-6);
    EXPECT_LT(axisDifference(ellipse->rotationAngle(), 0), 1e-6);
}

}  // namespace
}  // namespace vg
