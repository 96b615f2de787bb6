/*
 * Tests the low-pass filter used on centre-of-pressure paths, from its design up to the filtering
 * of whole series. ButterworthLowPass is compared with reference data for its coefficients and for
 * a single forward pass, then CopFilter with the zero-phase results from the same document. The
 * remaining tests need no reference: they use inputs whose filtered form is known from reasoning,
 * such as constants, straight lines, a symmetric pulse and a step. They also fix how the ends are
 * extended, what short series return and which sample rates are refused.
 */
#include "analysis/balance/cop_filter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/signal/butterworth_low_pass.h"
#include "core/errors.h"

namespace vg {
namespace {

using ::testing::ElementsAre;

// The document is parsed on first use and shared by the tests that follow. If the file cannot be
// opened the text stays empty and parse throws, so a wrong path shows up as a failing test and not
// as an empty set of cases.
const nlohmann::json& reference() {
    static const nlohmann::json document = [] {
        std::ifstream file(VG_BUTTERWORTH_REFERENCE);
        std::stringstream text;
        text << file.rdbuf();
        return nlohmann::json::parse(text.str());
    }();
    return document;
}

std::vector<double> numbers(const nlohmann::json& array) {
    return array.get<std::vector<double>>();
}

// Equal within 1e-9 of the series' magnitude (relative to its largest value).
void expectClose(const std::vector<double>& actual, const std::vector<double>& expected,
                 const std::string& what) {
    // These assertions leave only this helper, not the calling test, which goes on to its next
    // check or case. The size check must come first because the loop indexes both series by the
    // expected length.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    // The tolerance scales with the largest expected magnitude: a series peaking at 250 may differ
    // by 2.5e-7. If the expected values are all 0, the tolerance is 0 too and the match must be
    // exact.
    double scale = 0;
    for (double v : expected)
        scale = std::max(scale, std::abs(v));
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], 1e-9 * scale) << what << ", sample " << i;
}

// The coefficients of the product of the sections' polynomials (in z⁻¹).
std::vector<double> multiply(const std::vector<double>& p, const std::vector<double>& q) {
    // Coefficients of equal power add up, so {1, 2} times {1, 3} gives {1, 5, 6}. Neither input
    // may be empty, or the size would be wrong.
    std::vector<double> product(p.size() + q.size() - 1, 0.0);
    for (std::size_t i = 0; i < p.size(); ++i) {
        for (std::size_t j = 0; j < q.size(); ++j)
            product[i + j] += p[i] * q[j];
    }
    return product;
}

// ---- The design against SciPy ----------------------------------------------------------

TEST(ButterworthLowPass, MatchesTheStandardDesign) {
    for (const auto& c : reference()["cases"]) {
        const double fs = c["sample_rate"];
        const ButterworthLowPass filter(3, fs, 13);
        // A third-order filter splits into one second-order and one first-order section. The
        // reference holds the undivided polynomials, so the sections are multiplied together
        // before comparing, which also makes their order irrelevant.
        ASSERT_EQ(filter.sections().size(), 2u);
        std::vector<double> b{1};
        std::vector<double> a{1};
        for (const auto& s : filter.sections()) {
            // The first-order section carries zeros in b2 and a2. Keeping them would lengthen the
            // product from four to five coefficients and fail the size check in expectClose.
            const bool firstOrder = s.b2 == 0 && s.a2 == 0;
            b = multiply(b, firstOrder ? std::vector<double>{s.b0, s.b1}
                                       : std::vector<double>{s.b0, s.b1, s.b2});
            // The leading 1 is the denominator's constant term, which the sections do not store.
            a = multiply(
                a, firstOrder ? std::vector<double>{1, s.a1} : std::vector<double>{1, s.a1, s.a2});
        }
        expectClose(b, numbers(c["b"]), "numerator at " + std::to_string(fs));
        expectClose(a, numbers(c["a"]), "denominator at " + std::to_string(fs));
    }
}

TEST(ButterworthLowPass, MatchesOneForwardPassOfTheReference) {
    for (const auto& c : reference()["cases"]) {
        // The filter remembers earlier samples, so each case needs a fresh one, and the input has
        // to be fed in order.
        ButterworthLowPass filter(3, c["sample_rate"], 13);
        std::vector<double> output;
        for (double x : numbers(c["input"]))
            output.push_back(filter.filter(x));
        expectClose(output, numbers(c["single_pass"]), c["name"]);
    }
}

// Orders 1 to 5 cover designs with and without a first-order section. The 5000 samples last about
// 5.2 s at 960 Hz, long enough for the start-up transient to fade.
TEST(ButterworthLowPass, PassesAConstantUnchangedOnceSettled) {
    for (int order : {1, 2, 3, 4, 5}) {
        ButterworthLowPass filter(order, 960, 13);
        double last = 0;
        for (int i = 0; i < 5000; ++i)
            last = filter.filter(250);
        EXPECT_NEAR(last, 250, 1e-9) << order;
        // Without a reset the next output would still be close to 250. Expecting the much smaller
        // first-sample response shows that the state was really cleared.
        filter.reset();
        // From a cleared state the first output is the input times every section's b0.
        double gain = 1;
        for (const auto& section : filter.sections())
            gain *= section.b0;
        EXPECT_NEAR(filter.filter(250), 250 * gain, 1e-12) << order;
    }
}

// The cut-off must lie strictly between 0 and half the sample rate: 26 Hz puts 13 Hz exactly on
// the limit and 20 Hz puts it above. Order 0 and a NaN or infinite rate are refused as well.
TEST(ButterworthLowPass, RefusesADesignWithoutAStableLowPass) {
    for (const auto& [order, fs, fc] : std::vector<std::tuple<int, double, double>>{
             {0, 960, 13},
             {3, 26, 13},
             {3, 20, 13},
             {3, 960, 0},
             {3, 960, -13},
             {3, std::numeric_limits<double>::quiet_NaN(), 13},
             {3, std::numeric_limits<double>::infinity(), 13},
         }) {
        EXPECT_THROW(ButterworthLowPass(order, fs, fc), ArgumentError) << order << " " << fs;
    }
}

// ---- The zero-phase filter -------------------------------------------------------------

TEST(CopFilter, MatchesTheZeroPhaseReference) {
    for (const auto& c : reference()["cases"]) {
        // Only the sample rate is set, so the other filter settings keep their defaults, and the
        // reference results hold for those defaults.
        const auto output =
            CopFilter::applyZeroPhaseFilter(numbers(c["input"]), {.sampleRate = c["sample_rate"]});
        expectClose(output, numbers(c["zero_phase"]), c["name"]);
    }
}

// Each added value is twice the end value minus a mirrored sample. For {1, 2, 4} the front gets
// 2·1 − 2 = 0 and 2·1 − 4 = −2, the back 2·4 − 2 = 6 and 2·4 − 1 = 7. A third value has no further
// sample to mirror and comes out as the end value itself, 1 or 4.
TEST(CopFilter, ExtendsBothEndsByPointReflection) {
    EXPECT_THAT(CopFilter::extendByReflection(std::vector<double>{1, 2, 4}, 3),
                ElementsAre(1, -2, 0, 1, 2, 4, 6, 7, 4));
    EXPECT_THAT(CopFilter::extendByReflection(std::vector<double>{1, 2, 4, 8}, 2),
                ElementsAre(-2, 0, 1, 2, 4, 8, 12, 14));
    EXPECT_THAT(CopFilter::extendByReflection(std::vector<double>{5}, 2),
                ElementsAre(5, 5, 5, 5, 5));
}

TEST(CopFilter, ReturnsShortSeriesUnchangedAndKeepsEveryLength) {
    EXPECT_TRUE(CopFilter::filterTimeSeries({}, 100).empty());
    const std::vector<OffsetOrv> one{{175, 250}};
    EXPECT_EQ(CopFilter::filterTimeSeries(one, 100), one);
    const std::vector<OffsetOrv> two{{175, 250}, {180, 240}};
    EXPECT_EQ(CopFilter::filterTimeSeries(two, 100), two);
    // The two entry points treat empty input differently: filterTimeSeries returns an empty path,
    // filterCoordinates throws. The try block below checks only the text; this line is what fails
    // if nothing is thrown.
    EXPECT_THROW(CopFilter::filterCoordinates({}, 100), ArgumentError);
    try {
        CopFilter::filterCoordinates({}, 100);
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "Coordinate list cannot be empty");
    }

    for (std::size_t n : {3u, 10u, 114u, 115u, 116u, 1000u}) {
        std::vector<OffsetOrv> path;
        for (std::size_t i = 0; i < n; ++i)
            path.emplace_back(175 + std::sin(0.1 * i), 250 + std::cos(0.1 * i));
        EXPECT_EQ(CopFilter::filterTimeSeries(path, 100).size(), n);
    }
}

TEST(CopFilter, FiltersXAndYSeparately) {
    std::vector<OffsetOrv> path;
    std::vector<double> xs;
    std::vector<double> ys;
    for (int i = 0; i < 300; ++i) {
        // The last term flips sign on each sample, the fastest change a sampled signal can hold
        // (50 Hz here). The sine turns at about 0.8 Hz, far below the cut-off.
        const double x = 175 + 10 * std::sin(0.05 * i) + (i % 2 == 0 ? 1 : -1);
        const double y = 250 - 0.1 * i;
        path.emplace_back(x, y);
        xs.push_back(x);
        ys.push_back(y);
    }
    const auto filtered = CopFilter::filterTimeSeries(path, 100);
    const auto fx = CopFilter::applyZeroPhaseFilter(xs, {.sampleRate = 100});
    const auto fy = CopFilter::applyZeroPhaseFilter(ys, {.sampleRate = 100});
    for (std::size_t i = 0; i < filtered.size(); ++i) {
        // Exact equality is intended: filtering the path must be the same computation as filtering
        // each coordinate alone.
        EXPECT_EQ(filtered[i].dx(), fx[i]);
        EXPECT_EQ(filtered[i].dy(), fy[i]);
    }
    // A straight line is kept (the reflection continues it), the alternating ripple at the
    // Nyquist rate is removed.
    for (std::size_t i = 0; i < fy.size(); ++i)
        EXPECT_NEAR(fy[i], ys[i], 1e-6);
    // Twenty samples at each end are skipped. The first x is 176, ripple included, and reflecting
    // about it centres the extension near 177 instead of 175, so the edges are pulled off the
    // sine.
    for (std::size_t i = 20; i + 20 < fx.size(); ++i)
        EXPECT_NEAR(fx[i], 175 + 10 * std::sin(0.05 * static_cast<double>(i)), 0.05) << i;
}

// A single forward pass delays its output, which would move the peak to a later sample and stretch
// the trailing side. Equal values at 500 − i and 500 + i rule out both.
TEST(CopFilter, DoesNotShiftASymmetricPulse) {
    // A triangular pulse centred on sample 500: the output is symmetric about the same sample.
    const double fs = 100;
    std::vector<double> pulse(1001, 0.0);
    for (int i = -20; i <= 20; ++i)
        pulse[500 + i] = 20 - std::abs(i);
    const auto out = CopFilter::applyZeroPhaseFilter(pulse, {.sampleRate = fs});
    const auto peak = std::ranges::max_element(out) - out.begin();
    EXPECT_EQ(peak, 500);
    for (int i = 1; i <= 60; ++i)
        EXPECT_NEAR(out[500 - i], out[500 + i], 1e-9) << i;
}

TEST(CopFilter, SmoothsAStepSymmetricallyAroundIt) {
    std::vector<double> step(1000, 0.0);
    std::fill(step.begin() + 500, step.end(), 10.0);
    const auto out = CopFilter::applyZeroPhaseFilter(step, {.sampleRate = 100});
    // Half-way between the two levels between the last low and the first high sample, and
    // each side mirrors the other.
    EXPECT_NEAR((out[499] + out[500]) / 2, 5, 1e-9);
    // The step lies between samples 499 and 500, so mirrored pairs have one value as far above 0
    // as the other is below 10, and add up to 10.
    for (int i = 0; i < 40; ++i)
        EXPECT_NEAR(out[499 - i] + out[500 + i], 10, 1e-9) << i;
    EXPECT_NEAR(out.front(), 0, 1e-9);
    EXPECT_NEAR(out.back(), 10, 1e-9);
}

// At 26 Hz half the rate equals the 13 Hz cut-off and is refused; 27 Hz leaves 13.5 and is
// accepted. The path has ten points because one or two would be returned unfiltered.
TEST(CopFilter, RefusesASampleRateTooLowForTheCutOff) {
    const std::vector<OffsetOrv> path(10, OffsetOrv(175, 250));
    EXPECT_THROW(CopFilter::filterTimeSeries(path, 26), ArgumentError);
    EXPECT_THROW(CopFilter::filterTimeSeries(path, std::numeric_limits<double>::quiet_NaN()),
                 ArgumentError);
    EXPECT_NO_THROW(CopFilter::filterTimeSeries(path, 27));
}

}  // namespace
}  // namespace vg
