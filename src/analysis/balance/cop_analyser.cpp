/*
 * Turns force samples into a filled metric table. The duration check comes first, then each
 * plate's positions are extracted and the plate loads decide the stance, which selects the keys
 * that get values. A single-leg stance fills just the overall keys, while a dual stance fills both
 * sides, derives the symmetry indices from them and averages them. The table is the only thing the
 * steps share, and the figures are computed from the positions as extracted, without filtering.
 */
#include "analysis/balance/cop_analyser.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/balance/cop_ellipse_calculator.h"
#include "core/errors.h"

namespace vg {
namespace {

// The three measures, each with its left, right, symmetry and overall key.
struct Measure {
    std::string_view left;
    std::string_view right;
    std::string_view symmetry;
    std::string_view overall;
};

constexpr Measure kVelocity{"left_mean_velocity", "right_mean_velocity",
                            "mean_velocity_symmetry_index", "mean_velocity"};
constexpr Measure kExcursion{"left_total_excursion", "right_total_excursion",
                             "total_excursion_symmetry_index", "total_excursion"};
constexpr Measure kArea{"left_area_of_cop_ellipse", "right_area_of_cop_ellipse",
                        "area_of_cop_ellipse_symmetry_index", "area_of_cop_ellipse"};

// Returns a reference into the table, so assigning to the result sets the metric. The key must
// exist in the table, because the lookup is dereferenced unchecked.
std::optional<double>& value(CopMetricTable& table, std::string_view key) {
    return table.metricByKey(key)->rawValue;
}

struct PlateMeasures {
    double velocity;
    double excursion;
    double area;

    static PlateMeasures of(std::span<const OffsetOrv> positions, double sampleRate) {
        return {CopAnalyser::calculateMeanVelocity(positions, sampleRate),
                CopAnalyser::calculateTotalDistance(positions),
                CopAnalyser::calculate95PercentEllipseArea(positions)};
    }
};

void setSide(CopMetricTable& table, const PlateMeasures& plate, bool left) {
    value(table, left ? kVelocity.left : kVelocity.right) = plate.velocity;
    value(table, left ? kExcursion.left : kExcursion.right) = plate.excursion;
    value(table, left ? kArea.left : kArea.right) = plate.area;
}

void setOverall(CopMetricTable& table, const PlateMeasures& plate) {
    value(table, kVelocity.overall) = plate.velocity;
    value(table, kExcursion.overall) = plate.excursion;
    value(table, kArea.overall) = plate.area;
}

}  // namespace

CopMetricTable CopAnalyser::analyzeCopData(std::span<const ForceSample> samples,
                                           double sampleRate) {
    ensureMinimumDataDuration(samples, sampleRate);
    const std::vector<OffsetOrv> left = extractLeftPlateCOP(samples);
    const std::vector<OffsetOrv> right = extractRightPlateCOP(samples);
    // Stance depends on load, not on positions: a plate that yields positions but never exceeds
    // the load limit is left out of the measures.
    const Stance stance =
        determineStance(isPlateActive(samples, true), isPlateActive(samples, false));

    CopMetricTable table(stance);
    switch (stance) {
        case Stance::LEFT:
            // With one active plate its measures are the overall ones; no side or symmetry value
            // is written here.
            setOverall(table, PlateMeasures::of(left, sampleRate));
            break;
        case Stance::RIGHT:
            setOverall(table, PlateMeasures::of(right, sampleRate));
            break;
        case Stance::DUAL: {
            const PlateMeasures l = PlateMeasures::of(left, sampleRate);
            const PlateMeasures r = PlateMeasures::of(right, sampleRate);
            setSide(table, l, true);
            setSide(table, r, false);
            // Reads the side values back from the table, so both setSide calls must come before
            // it.
            calculateSymmetryIndices(table);
            setOverall(table, {(l.velocity + r.velocity) / 2, (l.excursion + r.excursion) / 2,
                               (l.area + r.area) / 2});
            break;
        }
    }
    return table;
}

void CopAnalyser::ensureMinimumDataDuration(std::span<const ForceSample> samples,
                                            double sampleRate) {
    // Compared as reals, so that a sample rate that is not a number fails the check too.
    const double needed = std::ceil(kMinimumDurationSeconds * sampleRate);
    // At 75 Hz, 2.5 × 75 = 187.5 rounds up to 188, so 187 samples throw and 188 pass. A rate of
    // zero or below passes here and ends in a mean velocity of 0.
    if (!(static_cast<double>(samples.size()) >= needed))
        throw ArgumentError("Not enough samples for COP analysis - need at least 2.5 seconds");
}

std::vector<OffsetOrv> CopAnalyser::extractLeftPlateCOP(std::span<const ForceSample> samples) {
    std::vector<OffsetOrv> positions;
    for (const ForceSample& sample : samples) {
        // Samples without a position are skipped, so the result can be shorter than the recording,
        // or empty, and its indices need not match the sample indices.
        if (const auto cop = sample.cha1Cop())
            positions.push_back(cop->position());
    }
    return positions;
}

std::vector<OffsetOrv> CopAnalyser::extractRightPlateCOP(std::span<const ForceSample> samples) {
    std::vector<OffsetOrv> positions;
    for (const ForceSample& sample : samples) {
        if (const auto cop = sample.cha2Cop())
            positions.push_back(cop->position());
    }
    return positions;
}

bool CopAnalyser::isPlateActive(std::span<const ForceSample> samples, bool leftPlate) {
    for (const ForceSample& sample : samples) {
        // The second channel is optional; a sample lacking it counts as 0 kg and so cannot make
        // the right plate active.
        const double load = leftPlate ? sample.cha1(ForceUnit::kilogram)
                                      : sample.cha2(ForceUnit::kilogram).value_or(0.0);
        // One sample above the limit is enough, and exactly 10 kg does not count.
        if (load > kActiveLoadKilograms)
            return true;
    }
    return false;
}

Stance CopAnalyser::determineStance(bool leftActive, bool rightActive) {
    if (leftActive && rightActive)
        return Stance::DUAL;
    if (leftActive)
        return Stance::LEFT;
    if (rightActive)
        return Stance::RIGHT;
    throw ArgumentError("No force detected on either plate - cannot analyze COP");
}

double CopAnalyser::calculateMeanVelocity(std::span<const OffsetOrv> positions, double sampleRate) {
    if (positions.size() < 2)
        return 0;
    // Positions bound intervals, hence the minus one: 201 positions at 100 Hz span 2 s, so a path
    // of 300 gives a velocity of 150.
    const double duration = static_cast<double>(positions.size() - 1) / sampleRate;
    // Written as a negation so that a duration that is not a number also returns 0.
    if (!(duration > 0))
        return 0;
    return calculateTotalDistance(positions) / duration;
}

double CopAnalyser::calculateTotalDistance(std::span<const OffsetOrv> positions) {
    double total = 0;
    // Starts at the second position, so empty or single-position input gives 0. For (0,0), (3,4),
    // (3,10) the steps are 5 and 6, total 11.
    for (std::size_t i = 1; i < positions.size(); ++i) {
        const OffsetOrv step = positions[i] - positions[i - 1];
        total += std::hypot(step.dx(), step.dy());
    }
    return total;
}

double CopAnalyser::calculate95PercentEllipseArea(std::span<const OffsetOrv> positions) {
    if (positions.size() < 3)
        return 0;
    const PositionSpread s = PositionSpread::of(positions);
    constexpr double chi = CopEllipseCalculator::kChiSquare95;
    // Area as π times the two semi-axes. With lambda1 = 4 and lambda2 = 1 these are about 4.90 and
    // 2.45, giving about 37.6.
    return std::numbers::pi * std::sqrt(chi * s.lambda1) * std::sqrt(chi * s.lambda2);
}

void CopAnalyser::calculateSymmetryIndices(CopMetricTable& table) {
    for (const Measure& measure : {kVelocity, kExcursion, kArea}) {
        const auto left = value(table, measure.left);
        const auto right = value(table, measure.right);
        // A sum of zero, as when neither plate's position moved, would divide by zero, so the
        // index is then left untouched. Left 30 and right 20 give 10 / 50 × 100 = 20; a positive
        // index means the left value is larger, and a side at 0 gives 100 or −100.
        if (left && right && *left + *right > 0)
            value(table, measure.symmetry) = (*left - *right) / (*left + *right) * 100;
    }
}

}  // namespace vg
