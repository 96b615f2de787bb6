/*
 * Smooths force series in two ways: a weighted sum from a least-squares cubic, and a plain moving
 * average. For the first, savitzkyGolayWeights builds a matrix of sample positions and their
 * powers, and pseudoInverse turns it into weights with the help of inverse. The weights depend on
 * the window size alone, so they are computed once per call and applied at each sample.
 */
#include "analysis/isometric/filters.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/errors.h"

namespace vg {
namespace {

constexpr int kPolynomialTerms = 4;  // cubic

// An odd window has a sample at its centre, and five is the smallest odd count that gives the
// cubic's four coefficients enough points.
void requireWindow(int windowSize) {
    if (windowSize < 5 || windowSize % 2 == 0)
        throw ArgumentError(
            "Savitzky-Golay window must be an odd number of at least 5 samples, not " +
            std::to_string(windowSize));
}

// Exact integer power, turned into a double afterwards (0⁰ = 1).
double integerPower(int base, int exponent) {
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= base;
    return static_cast<double>(result);
}

}  // namespace

std::vector<double> Filters::savitzkyGolayWeights(int windowSize) {
    requireWindow(windowSize);
    const int halfWidth = windowSize / 2;
    Matrix design;
    design.reserve(static_cast<std::size_t>(windowSize));
    // Counting positions from the centre puts m = 0 there, where the powers above 0 vanish and the
    // fitted cubic equals its constant term.
    for (int m = -halfWidth; m <= halfWidth; ++m) {
        std::vector<double> row;
        for (int p = 0; p < kPolynomialTerms; ++p)
            row.push_back(integerPower(m, p));
        design.push_back(std::move(row));
    }
    // Row 0 yields that constant term. A window of 5 gives (−3, 12, 17, 12, −3) / 35, up to
    // rounding.
    return pseudoInverse(design)[0];
}

std::vector<double> Filters::savitzkyGolay(std::span<const double> series, int windowSize) {
    const std::vector<double> weights = savitzkyGolayWeights(windowSize);
    const auto n = static_cast<std::int64_t>(series.size());
    const std::int64_t halfWidth = windowSize / 2;
    // Mirroring reads up to halfWidth samples beyond either end, reflected inside the series.
    if (n < halfWidth + 1)
        return {};

    std::vector<double> smoothed(series.size());
    for (std::int64_t j = 0; j < n; ++j) {
        double sum = 0.0;
        for (std::int64_t k = -halfWidth; k <= halfWidth; ++k) {
            // Index −2 reads sample 2, and with n = 100 index 101 reads 97. One reflection is
            // enough because the length check above keeps the overhang shorter than the series.
            std::int64_t idx = j + k;
            if (idx < 0)
                idx = -idx;
            if (idx >= n)
                idx = 2 * (n - 1) - idx;
            sum += weights[static_cast<std::size_t>(k + halfWidth)] *
                   series[static_cast<std::size_t>(idx)];
        }
        smoothed[static_cast<std::size_t>(j)] = sum;
    }
    return smoothed;
}

std::vector<double> Filters::centeredMovingAvg(std::span<const double> series,
                                               std::int64_t halfWidth) {
    if (halfWidth < 1)
        throw ArgumentError("Moving-average half-width must be at least 1 sample, not " +
                            std::to_string(halfWidth));
    const auto n = static_cast<std::int64_t>(series.size());
    std::vector<double> averaged(series.size());
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t lo = std::max<std::int64_t>(0, i - halfWidth);
        // The end is exclusive, and capping halfWidth at n keeps the addition from overflowing for
        // a huge value. With halfWidth 3 and 10 samples, i = 0 averages samples 0 to 2 and i = 5
        // averages 2 to 7.
        const std::int64_t hi = std::min(n, i + std::min(halfWidth, n));
        double sum = 0.0;
        for (std::int64_t k = lo; k < hi; ++k)
            sum += series[static_cast<std::size_t>(k)];
        // The divisor is at least 1, since the window includes sample i itself.
        averaged[static_cast<std::size_t>(i)] = sum / static_cast<double>(hi - lo);
    }
    return averaged;
}

Filters::Matrix Filters::pseudoInverse(const Matrix& a) {
    const std::size_t rows = a.size();
    const std::size_t cols = rows == 0 ? 0 : a[0].size();

    // AᵀA has one row and column per coefficient, so only a 4 × 4 matrix is inverted for the
    // filter, however long the window.
    Matrix normal(cols, std::vector<double>(cols, 0.0));
    for (std::size_t i = 0; i < cols; ++i) {
        for (std::size_t j = 0; j < cols; ++j) {
            double sum = 0.0;
            for (std::size_t k = 0; k < rows; ++k)
                sum += a[k][i] * a[k][j];
            normal[i][j] = sum;
        }
    }
    const Matrix normalInverse = inverse(normal);

    Matrix result(cols, std::vector<double>(rows, 0.0));
    for (std::size_t i = 0; i < cols; ++i) {
        for (std::size_t j = 0; j < rows; ++j) {
            double sum = 0.0;
            // Reading a[j][k] with the row index outside multiplies by Aᵀ without building it.
            for (std::size_t k = 0; k < cols; ++k)
                sum += normalInverse[i][k] * a[j][k];
            result[i][j] = sum;
        }
    }
    return result;
}

Filters::Matrix Filters::inverse(const Matrix& a) {
    const std::size_t n = a.size();
    // The identity is set beside the matrix; the row steps that turn the left half into the
    // identity turn the right half into the inverse.
    Matrix augmented(n, std::vector<double>(2 * n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        std::copy(a[i].begin(), a[i].begin() + static_cast<std::ptrdiff_t>(n),
                  augmented[i].begin());
        augmented[i][n + i] = 1.0;
    }

    for (std::size_t i = 0; i < n; ++i) {
        // The pivot needs its own copy because the loop overwrites the entry it came from; the
        // same holds for factor below.
        const double pivot = augmented[i][i];
        for (double& entry : augmented[i])
            entry /= pivot;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const double factor = augmented[j][i];
            for (std::size_t col = 0; col < 2 * n; ++col)
                augmented[j][col] -= factor * augmented[i][col];
        }
    }

    Matrix result(n);
    for (std::size_t i = 0; i < n; ++i)
        result[i].assign(augmented[i].begin() + static_cast<std::ptrdiff_t>(n), augmented[i].end());
    return result;
}

}  // namespace vg
