#include "analysis/balance/balance_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace vg {
namespace {

// A dual-plate sample with each plate's centre of pressure at the given point (plate
// coordinates, mm) under the given load (N): bilinear shares of the four corner cells.
ForceSample sampleAt(OffsetOrv left, double leftLoad, OffsetOrv right, double rightLoad) {
    std::vector<double> cells;
    for (const auto& [p, load] : {std::pair{left, leftLoad}, std::pair{right, rightLoad}}) {
        const double u = (p.dx() - 30) / 290;
        const double v = (p.dy() - 40) / 420;
        for (double share : {(1 - u) * (1 - v), u * (1 - v), u * v, (1 - u) * v})
            cells.push_back(load * share);
    }
    return ForceSample(leftLoad, rightLoad, LoadCells(cells));
}

std::vector<ForceSample> circling(std::size_t n, double fs, double leftLoad, double rightLoad) {
    std::vector<ForceSample> samples;
    for (std::size_t i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi * 0.5 * static_cast<double>(i) / fs;  // 0.5 Hz
        samples.push_back(sampleAt({175 + 8 * std::cos(angle), 250 + 4 * std::sin(angle)}, leftLoad,
                                   {175 + 3 * std::cos(angle), 250}, rightLoad));
    }
    return samples;
}

TEST(AnalyseBalance, GivesTheTableAndTheEllipsesOfTheActivePlates) {
    const double fs = 100;
    const auto dual = analyseBalance(circling(400, fs, 400, 400), fs);
    ASSERT_FALSE(dual.contains("error")) << dual.dump();
    EXPECT_EQ(dual["metric_table"]["leg_stance"], "dual_leg");
    EXPECT_TRUE(dual["metric_table"].contains("mean_velocity_symmetry_index"));
    // Four full turns of an 8 × 4 mm path centred on the plate's middle, x the major axis.
    const auto& left = dual["left_plate_ellipse"];
    EXPECT_NEAR(left["center_x"].get<double>(), 175, 0.01);
    EXPECT_NEAR(left["center_y"].get<double>(), 250, 0.01);
    EXPECT_GT(left["semi_major_axis"].get<double>(), left["semi_minor_axis"].get<double>());
    EXPECT_NEAR(std::remainder(left["rotation_angle"].get<double>(), std::numbers::pi), 0, 1e-3);
    EXPECT_FALSE(dual["right_plate_ellipse"].is_null());

    const auto leftOnly = analyseBalance(circling(400, fs, 400, 0), fs);
    EXPECT_EQ(leftOnly["metric_table"]["leg_stance"], "left_leg");
    EXPECT_FALSE(leftOnly["left_plate_ellipse"].is_null());
    EXPECT_TRUE(leftOnly["right_plate_ellipse"].is_null());
}

TEST(AnalyseBalance, ReportsWhatCannotBeAnalysed) {
    EXPECT_EQ(analyseBalance(circling(249, 100, 400, 400), 100),
              nlohmann::ordered_json({{"error",
                                       "Not enough samples for COP analysis - need at "
                                       "least 2.5 seconds"}}));
    EXPECT_EQ(analyseBalance(circling(300, 100, 50, 50), 100)["error"],
              "No force detected on either plate - cannot analyze COP");
    // 13 Hz needs more than 26 Hz of sampling.
    EXPECT_TRUE(analyseBalance(circling(300, 20, 400, 400), 20).contains("error"));
}

}  // namespace
}  // namespace vg
