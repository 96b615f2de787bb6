#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vg {

// The smoothing filters of the isometric analysis. Both return a new series of the input's
// length and never change their input.
class Filters {
  public:
    using Matrix = std::vector<std::vector<double>>;

    // Least-squares cubic over `windowSize` samples (odd, at least 5; 51 in the analysis),
    // evaluated at the window's centre. At the ends the series is mirrored about its first and
    // last sample without repeating them, which needs at least windowSize / 2 + 1 samples: a
    // shorter series cannot be smoothed and yields an empty series. Throws ArgumentError for a
    // window that is even or shorter than 5.
    static std::vector<double> savitzkyGolay(std::span<const double> series, int windowSize);

    // The weights savitzkyGolay applies, oldest sample first (row 0 of the design matrix's
    // pseudo-inverse). Throws ArgumentError like savitzkyGolay.
    static std::vector<double> savitzkyGolayWeights(int windowSize);

    // Mean of the c samples before i, sample i and the c - 1 samples after it (2c samples in
    // the interior), the window cut off at the series' ends. Throws ArgumentError when
    // halfWidth is below 1.
    static std::vector<double> centeredMovingAvg(std::span<const double> series,
                                                 std::int64_t halfWidth);

  private:
    friend struct FiltersInternals;  // the tests' view of the matrix routines

    // (AᵀA)⁻¹Aᵀ of an r × c matrix, c × r.
    static Matrix pseudoInverse(const Matrix& a);
    // Gauss–Jordan elimination without pivoting; a zero pivot gives non-finite entries.
    static Matrix inverse(const Matrix& a);
};

}  // namespace vg
