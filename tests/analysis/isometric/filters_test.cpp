/*
 * Checks the numeric filters against answers obtained independently: small matrices, a closed form
 * for the smoothing weights, and series whose smoothed values are known. The matrix routines are
 * reached through FiltersInternals, while the smoothing functions are called directly. The mirror
 * test rebuilds smoothed values from savitzkyGolayWeights, so it relies on the weights that the
 * closed-form test pins. A Savitzky-Golay window of 51 is a full width, 25 samples either side of
 * the centre, whereas centeredMovingAvg takes a half-width.
 */
#include "analysis/isometric/filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/errors.h"

namespace vg {

// The tests' view of the private matrix routines.
struct FiltersInternals {
    // Private members of Filters compile here only while Filters grants this type friendship, so
    // its name and namespace have to match that grant.
    static Filters::Matrix inverse(const Filters::Matrix& a) { return Filters::inverse(a); }
    static Filters::Matrix pseudoInverse(const Filters::Matrix& a) {
        return Filters::pseudoInverse(a);
    }
};

namespace {

// Samples x at steps of 0.1, so i = 10 gives x = 1 and the value 0.5 - 3 + 2 + 7 = 6.5.
std::vector<double> cubic(std::size_t n) {
    std::vector<double> series;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / 10.0;
        series.push_back(0.5 * x * x * x - 3.0 * x * x + 2.0 * x + 7.0);
    }
    return series;
}

TEST(FiltersMatrix, InverseUndoesDiagonalAndIdentity) {
    EXPECT_EQ(FiltersInternals::inverse({{1, 0}, {0, 1}}), (Filters::Matrix{{1, 0}, {0, 1}}));
    // Exact equality is fair here because 0.5 and 0.25 have exact binary forms.
    EXPECT_EQ(FiltersInternals::inverse({{2, 0}, {0, 4}}), (Filters::Matrix{{0.5, 0}, {0, 0.25}}));
}

TEST(FiltersMatrix, InverseOfAFullMatrixMultipliesBackToIdentity) {
    // The determinant is 9, so an inverse exists, and the leading entry 4 is a usable first pivot.
    const Filters::Matrix a = {{4, 7, 2}, {3, 6, 1}, {2, 5, 3}};
    const Filters::Matrix inv = FiltersInternals::inverse(a);
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            double sum = 0;
            for (std::size_t k = 0; k < 3; ++k)
                sum += a[i][k] * inv[k][j];
            EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }
    }
}

TEST(FiltersMatrix, ZeroPivotGivesNonFiniteEntriesInsteadOfFailing) {
    const Filters::Matrix inv = FiltersInternals::inverse({{0, 1}, {1, 0}});
    // This matrix is its own inverse, yet the zero in its leading position must show up as
    // infinity or NaN, not as an exception. One non-finite entry among the four is enough.
    EXPECT_FALSE(std::isfinite(inv[0][0]) && std::isfinite(inv[0][1]) && std::isfinite(inv[1][0]) &&
                 std::isfinite(inv[1][1]));
}

TEST(FiltersMatrix, PseudoInverseOfATallMatrixIsALeftInverse) {
    const Filters::Matrix a = {{1, 0}, {1, 1}, {1, 2}};
    const Filters::Matrix p = FiltersInternals::pseudoInverse(a);
    ASSERT_EQ(p.size(), 2u);
    ASSERT_EQ(p[0].size(), 3u);
    // The least-squares line through (0, 1), (1, 2), (2, 3) is 1 + x.
    const std::vector<double> y = {1, 2, 3};
    // y equals a times (1, 1), so a left inverse must return (1, 1): row 0 gives the intercept and
    // row 1 the slope.
    EXPECT_NEAR(p[0][0] * y[0] + p[0][1] * y[1] + p[0][2] * y[2], 1.0, 1e-12);
    EXPECT_NEAR(p[1][0] * y[0] + p[1][1] * y[1] + p[1][2] * y[2], 1.0, 1e-12);
}

TEST(SavitzkyGolay, WeightsAreTheCubicSmoothingWeightsOfWindow51) {
    const std::vector<double> h = Filters::savitzkyGolayWeights(51);
    ASSERT_EQ(h.size(), 51u);
    double sum = 0;
    for (std::size_t m = 0; m < 51; ++m) {
        EXPECT_NEAR(h[m], h[50 - m], 1e-15) << m;
        // Closed form 3(3M² + 3M - 1 - 5m²) / ((2M - 1)(2M + 1)(2M + 3)) with M = 25.
        const double offset = static_cast<double>(m) - 25.0;
        // At the centre this is 3 · 1949 / 132447 = 0.044146, and at offset ±25 it is 3 · (1949 -
        // 3125) / 132447 = -0.026637, the two constants checked after the loop.
        const double closed = 3.0 * (3.0 * 625 + 75 - 1 - 5 * offset * offset) / (49.0 * 51 * 53);
        EXPECT_NEAR(h[m], closed, 1e-13) << m;
        sum += h[m];
    }
    EXPECT_NEAR(h[25], 0.0441460, 5e-8);
    EXPECT_NEAR(h[0], -0.0266371, 5e-8);
    // Weights that sum to 1 are what keeps a constant series at its own level.
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

TEST(SavitzkyGolay, ConstantSeriesIsUnchanged) {
    const std::vector<double> series(80, 742.5);
    for (double v : Filters::savitzkyGolay(series, 51))
        EXPECT_NEAR(v, 742.5, 1e-9);
}

TEST(SavitzkyGolay, ReproducesACubicWhereverTheWholeWindowFits) {
    const std::vector<double> series = cubic(60);
    const std::vector<double> smoothed = Filters::savitzkyGolay(series, 51);
    ASSERT_EQ(smoothed.size(), series.size());
    // Only centres 25 to 34 have 25 real samples on both sides; the window of 34 reads samples 9
    // to 59.
    for (std::size_t j = 25; j <= 60 - 26; ++j)
        EXPECT_NEAR(smoothed[j], series[j], 1e-9) << j;
    // Near the ends the mirrored cubic is no longer a cubic.
    EXPECT_GT(std::abs(smoothed[0] - series[0]), 1e-6);
}

TEST(SavitzkyGolay, MirrorsAboutTheEndSamplesWithoutRepeatingThem) {
    std::vector<double> series;
    for (int i = 0; i < 40; ++i)
        series.push_back(std::sin(i * 0.7) * 100 + i * i);
    const std::vector<double> h = Filters::savitzkyGolayWeights(51);
    const std::vector<double> smoothed = Filters::savitzkyGolay(series, 51);

    double first = 0;
    double last = 0;
    const int n = 40;
    for (int k = -25; k <= 25; ++k) {
        first += h[k + 25] * series[std::abs(k)];  // x₋ₖ reads xₖ
        const int idx = n - 1 + k;
        // With n = 40, k = 1 gives idx 40, which folds back to 38, and k = 25 gives 64, which
        // folds to 14. Sample 39 is therefore read once, at k = 0.
        last += h[k + 25] * series[idx >= n ? 2 * (n - 1) - idx : idx];
    }
    EXPECT_DOUBLE_EQ(smoothed[0], first);
    EXPECT_DOUBLE_EQ(smoothed[n - 1], last);
}

TEST(SavitzkyGolay, NeedsHalfAWindowPlusOneSamples) {
    EXPECT_TRUE(Filters::savitzkyGolay(std::vector<double>{}, 51).empty());
    // Mirroring at index 0 reads as far as sample 25, so 26 samples are the least that will do. A
    // shorter series gives an empty result, not an exception.
    EXPECT_TRUE(Filters::savitzkyGolay(std::vector<double>(25, 1.0), 51).empty());
    EXPECT_EQ(Filters::savitzkyGolay(std::vector<double>(26, 1.0), 51).size(), 26u);
    const std::vector<double> shortCubic = cubic(26);
    for (double v : Filters::savitzkyGolay(shortCubic, 51))
        EXPECT_TRUE(std::isfinite(v));
}

TEST(SavitzkyGolay, RejectsWindowsWithoutACentreOrTooShortForACubic) {
    const std::vector<double> series(100, 1.0);
    EXPECT_THROW(Filters::savitzkyGolay(series, 50), ArgumentError);
    // A cubic has four coefficients, which three points cannot fix; five is the next odd width and
    // is accepted.
    EXPECT_THROW(Filters::savitzkyGolay(series, 3), ArgumentError);
    EXPECT_EQ(Filters::savitzkyGolay(series, 5).size(), 100u);
}

TEST(SavitzkyGolay, ANotANumberSampleSpoilsOnlyTheWindowsThatReadIt) {
    std::vector<double> series(200, 5.0);
    series[100] = std::nan("");
    const std::vector<double> smoothed = Filters::savitzkyGolay(series, 51);
    // The window of 75 reads samples 50 to 100 and that of 125 reads 100 to 150, so both touch the
    // NaN. Their outer neighbours 74 and 126 just miss it.
    EXPECT_TRUE(std::isnan(smoothed[75]));
    EXPECT_TRUE(std::isnan(smoothed[125]));
    EXPECT_NEAR(smoothed[74], 5.0, 1e-9);
    EXPECT_NEAR(smoothed[126], 5.0, 1e-9);
}

TEST(CenteredMovingAvg, AveragesTwoCSamplesAroundEachPoint) {
    const std::vector<double> smoothed =
        Filters::centeredMovingAvg(std::vector<double>{1, 2, 3, 4, 5}, 2);
    // The window runs from i - 2 to i + 1, is cut off at the ends and is divided by the samples
    // left in it. Point 0 averages 1 and 2, point 2 averages 1 to 4, and point 4 averages 3 to 5.
    EXPECT_EQ(smoothed, (std::vector<double>{1.5, 2, 2.5, 3.5, 4}));
}

TEST(CenteredMovingAvg, ConstantSeriesAndWideWindows) {
    const std::vector<double> constant(30, -12.5);
    EXPECT_EQ(Filters::centeredMovingAvg(constant, 4), constant);
    // A half-width wider than the series averages everything (from i - c on) at every point.
    EXPECT_EQ(Filters::centeredMovingAvg(std::vector<double>{1, 2, 3}, 10),
              (std::vector<double>{2, 2, 2}));
    EXPECT_TRUE(Filters::centeredMovingAvg(std::vector<double>{}, 3).empty());
    EXPECT_EQ(Filters::centeredMovingAvg(std::vector<double>{7}, 1), (std::vector<double>{7}));
}

TEST(CenteredMovingAvg, RejectsAnEmptyWindow) {
    // The half-width must be at least 1, since 0 would leave no sample to average.
    EXPECT_THROW(Filters::centeredMovingAvg(std::vector<double>{1, 2}, 0), ArgumentError);
    EXPECT_THROW(Filters::centeredMovingAvg(std::vector<double>{1, 2}, -3), ArgumentError);
}

}  // namespace
}  // namespace vg
