/*
 * Derives the torque of the two feet's forces sample by sample, then measures how fast that torque
 * changes from the transition on. The peak rate compares neighbouring samples up to impact, while
 * rateOver takes the mean slope over a fixed time and may read past impact. Time stamps must
 * ascend, because rateOver ends its search at the first one well past its target.
 */
#include "analysis/golf/torque_calculator.h"

#include <algorithm>
#include <cmath>

#include "core/cop_coordinate.h"

namespace vg {
namespace {

constexpr double kSearchTolerance = 0.01;  // s

// A position series of another length cannot be matched to the forces by index, so it counts as
// absent.
bool covers(const MaybeCoordinates& positions, std::span<const double> forces) {
    return positions && positions->size() == forces.size();
}

// The lever arm of a plate, m: its x position from the plate's centre, shifted by the plate
// centre's distance from the midpoint between the plates.
double leverArm(double xMm, double plateOffsetMm) {
    // At x = 195 mm, 20 mm right of the 175 mm centre, the arm is 0.275 m on plate 2 and −0.235 m
    // on plate 1.
    return (xMm - CopCoordinate::plateCentre.dx() + plateOffsetMm) / 1000.0;
}

}  // namespace

std::vector<double> TorqueCalculator::calculateTorque(MaybeCoordinates plate1X,
                                                      std::span<const double> plate1Force,
                                                      MaybeCoordinates plate2X,
                                                      std::span<const double> plate2Force) {
    const std::size_t n = std::min(plate1Force.size(), plate2Force.size());
    const bool withPositions = covers(plate1X, plate1Force) && covers(plate2X, plate2Force);
    const double offsetMm = plateCentreOffset * 1000.0;
    std::vector<double> torque(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double f1 = plate1Force[i];
        const double f2 = plate2Force[i];
        if (withPositions && (*plate1X)[i] && (*plate2X)[i]) {
            torque[i] =
                f1 * leverArm(*(*plate1X)[i], -offsetMm) + f2 * leverArm(*(*plate2X)[i], offsetMm);
        } else {
            // This is the formula above with both feet centred: 400 N and 600 N give 51 N·m.
            torque[i] = (f2 - f1) * plateCentreOffset;
        }
    }
    return torque;
}

TorqueRates TorqueCalculator::calculateTorqueRTD(golf::WindowIndex transition,
                                                 golf::WindowIndex impact,
                                                 std::span<const double> time,
                                                 std::span<const double> torque) {
    const auto length = static_cast<std::ptrdiff_t>(std::min(torque.size(), time.size()));
    // A negative impact passes this check and merely leaves the loop below without a step.
    if (transition.value() < 0 || transition.value() >= length || impact.value() >= length)
        return {};

    TorqueRates rates;
    // Starting one after the transition keeps the first difference from reaching back before it.
    for (std::ptrdiff_t i = transition.value() + 1; i <= impact.value(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double dt = time[at] - time[at - 1];
        // Repeated or backward time stamps have no usable slope and would divide by zero.
        if (dt <= 0)
            continue;
        rates.peakTorqueRateOfDevelopment = std::max(rates.peakTorqueRateOfDevelopment,
                                                     std::abs((torque[at] - torque[at - 1]) / dt));
    }
    rates.torqueRtd100ms = rateOver(0.1, transition.position(), time, torque);
    rates.torqueRtd200ms = rateOver(0.2, transition.position(), time, torque);
    return rates;
}

double TorqueCalculator::rateOver(double seconds, std::size_t transition,
                                  std::span<const double> time, std::span<const double> torque) {
    const double target = time[transition] + seconds;
    std::size_t nearest = transition;
    double nearestDistance = std::abs(time[transition] - target);
    for (std::size_t j = transition; j < torque.size() && j < time.size(); ++j) {
        const double distance = std::abs(time[j] - target);
        // The strict comparison keeps the earlier of two equally near samples.
        if (distance < nearestDistance) {
            nearest = j;
            nearestDistance = distance;
        }
        if (time[j] > target + kSearchTolerance)
            break;
    }
    // The slope uses the time really elapsed: with samples 30 ms apart, a 100 ms request is
    // measured over 90 ms. It is 0 when no later sample is nearer the target.
    const double dt = time[nearest] - time[transition];
    return dt > 0 ? std::abs((torque[nearest] - torque[transition]) / dt) : 0.0;
}

}  // namespace vg
