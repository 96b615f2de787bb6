/*
 * Computes drop jump metrics, rates of force development and left/right plate figures, and returns
 * or writes them as ordered JSON maps. The methods are static and share no state: the caller
 * passes a frame and the phase times on that frame's clock, which must be known beforehand. Rates
 * come from windows cut out of the frame, phase figures from samples gathered per plate, and
 * impulses from trapezoids over neighbouring rows. A missing plate 2 gives an empty map or leaves
 * out the plate entries. calculateRFDMetrics catches its own failures, while the others let
 * exceptions out.
 */
#include "analysis/vertical_jump/jump_metrics_processor.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/vertical_jump/jump_math.h"
#include "analysis/vertical_jump/landing_metrics_processor.h"
#include "analysis/vertical_jump/sided_metrics.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "core/gravity.h"

namespace vg {

using jump_detail::firstIndexOfMax;
using jump_detail::firstIndexOfMin;
using jump_detail::hasPlate2;
using jump_detail::meanOf;
using jump_detail::plate2At;
using jump_detail::writeSided;
using nlohmann::ordered_json;

namespace {

constexpr double kContactForce = 50;         // N: above this the athlete is on the plate
constexpr double kShortestDuration = 0.001;  // s, in place of a window without duration

// Rows with from ≤ t ≤ to (no derived columns).
DataFrame between(const DataFrame& frame, double from, double to) {
    // Since the window loses the derived columns, velocity and impulses have to be read from the
    // source frame. Both ends are included, so two adjoining windows share the sample at their
    // common bound.
    return frame.where(
        [from, to](std::size_t, double t, double, double, double) { return from <= t && t <= to; });
}

// Last time − first time of a window that is not empty; 1 ms when that is not above 0.
double durationOf(const DataFrame& window) {
    // The window must have a row, because length() − 1 would wrap around on an empty one. A single
    // sample has duration 0; with 1 ms in its place, ratesOf gives 0 / 0.001 = 0 instead of the
    // NaN of 0 / 0.
    const double* time = window.time().data();
    const double duration = time[window.length() - 1] - time[0];
    return duration > 0 ? duration : kShortestDuration;
}

// Change of each force of a non-empty window from its first to its last sample, per second.
struct WindowRates {
    double total;
    double fp1;
    double fp2;
};

WindowRates ratesOf(const DataFrame& window) {
    const std::size_t last = window.length() - 1;
    const double dt = durationOf(window);
    const double* total = window.totalForce().data();
    const double* plate1 = window.fp1().data();
    return {(total[last] - total[0]) / dt, (plate1[last] - plate1[0]) / dt,
            (plate2At(window, last) - plate2At(window, 0)) / dt};
}

// A derived column's value at the frame's last row; 0 when the column has none there.
double atLastRow(const DataFrame& frame, const std::optional<FrameColumn>& column) {
    // A column shorter than the frame has no value for the last row and is treated like a missing
    // one.
    if (!column || frame.length() == 0 || column->size() < frame.length())
        return 0;
    return column->data()[frame.length() - 1];
}

// One plate's figures over a phase.
struct PlatePhase {
    double peakForce;
    double avgForce;
    double timeToPeakForce;
    double rfd;
    double peakPower;
    double avgPower;
    double timeToPeakPower;
    double work;
};

// The three series must be equally long and not empty, as one index is used for all of them;
// firstIndexOfMax throws on an empty force. Both plates are given the same velocity, so their
// powers at a sample add up to the power of their summed force.
PlatePhase platePhase(const std::vector<double>& force, const std::vector<double>& velocity,
                      const std::vector<double>& time, bool isBraking, double phaseDuration) {
    PlatePhase figures{};
    const std::size_t peak = firstIndexOfMax(force);
    figures.peakForce = force[peak];
    figures.avgForce = meanOf(force);
    figures.timeToPeakForce = time[peak] - time[0];
    // The mean slope from the first sample to the peak: 500, 800 and 700 N at 0, 0.1 and 0.2 s
    // give (800 − 500) / 0.1 = 3000 N/s. When the first sample is itself the peak, no time has
    // passed and the rate is 0.
    figures.rfd = figures.timeToPeakForce > 0
                      ? (figures.peakForce - force[0]) / figures.timeToPeakForce
                      : 0.0;

    std::vector<double> power(force.size());
    for (std::size_t i = 0; i < force.size(); ++i)
        power[i] = force[i] * velocity[i];
    // Downward velocity is negative, so braking power is negative too and its strongest value is
    // the minimum.
    const std::size_t peakPower = isBraking ? firstIndexOfMin(power) : firstIndexOfMax(power);
    figures.peakPower = power[peakPower];
    figures.avgPower = meanOf(power);
    figures.timeToPeakPower = time[peakPower] - time[0];
    // Mean power times the duration passed in, not the span of the samples: 600 W over 0.25 s
    // gives 150 J.
    figures.work = figures.avgPower * phaseDuration;
    return figures;
}

// Gross impulses of both plates over the neighbouring samples whose first time passes `from`.
template <class From>
std::pair<double, double> plateImpulses(const DataFrame& frame, From from) {
    // Each accepted pair adds mean force times its time step: 400 and 600 N at 0.1 s apart add 50
    // N·s. Only the pair's first time is tested, so the last accepted trapezoid is counted whole
    // even if it ends beyond the bound.
    const double* time = frame.time().data();
    const double* plate1 = frame.fp1().data();
    double impulse1 = 0;
    double impulse2 = 0;
    // Written as i + 1 < length, because length − 1 would wrap around for an empty frame.
    for (std::size_t i = 0; i + 1 < frame.length(); ++i) {
        if (!from(time[i]))
            continue;
        const double dt = time[i + 1] - time[i];
        impulse1 += (plate1[i] + plate1[i + 1]) / 2 * dt;
        impulse2 += (plate2At(frame, i) + plate2At(frame, i + 1)) / 2 * dt;
    }
    return {impulse1, impulse2};
}

}  // namespace

void JumpMetricsProcessor::processDropJump(ordered_json& annotations, const DataFrame& trialFrame,
                                           const DataFrame& integratedFrame, ordered_json& metrics,
                                           double landingTime, double takeoffTime) {
    // The first sample above the threshold decides, even if the force falls below it again later.
    // If the frame already starts above it, contact starts at its first row.
    const std::optional<std::size_t> contact = integratedFrame.indexWhere(
        [](std::size_t, double, double total, double, double) { return total > kContactForce; });
    if (!contact)
        throw StateError("No drop landing detected");
    const double dropLandingTime = integratedFrame.time().data()[*contact];

    const double flightTime = landingTime - takeoffTime;
    // Rise and fall are taken to last equally long, so the height follows from half the flight
    // time, and doubling the flight time quadruples it.
    const double jumpHeight = gravity::kJumpHalf * (flightTime / 2) * (flightTime / 2);
    const double contactTime = takeoffTime - dropLandingTime;

    metrics["jump_height_ft"] = jumpHeight;
    metrics["contact_time"] = contactTime;
    metrics["flight_time"] = flightTime;
    // A flight of 0.5 s after a contact of 0.25 s gives an rsi of 2 and an rsi_exponential of 0.25
    // / 0.25 = 1. For a contact time of 0 the keys are still written, as null, so readers find the
    // same entries in either case.
    if (contactTime != 0) {
        metrics["rsi"] = flightTime / contactTime;
        metrics["rsi_modified"] = jumpHeight / contactTime;
        metrics["rsi_exponential"] = flightTime * flightTime / contactTime;
    } else {
        metrics["rsi"] = nullptr;
        metrics["rsi_modified"] = nullptr;
        metrics["rsi_exponential"] = nullptr;
    }
    annotations["drop_landing_time"] = dropLandingTime;

    // There is no plate count parameter here, so the count follows from whether the integrated
    // frame has a plate-2 column.
    LandingMetricsProcessor::process(std::nullopt, trialFrame, metrics,
                                     hasPlate2(integratedFrame) ? 2 : 1, landingTime);
}

ordered_json JumpMetricsProcessor::calculateRFDMetrics(const DataFrame& frame, int plateCount,
                                                       double minimumForceTime,
                                                       double brakingEndTime) {
    // Declared outside the try block so that the entries written before a failure survive it.
    ordered_json metrics = ordered_json::object();
    try {
        const DataFrame braking = between(frame, minimumForceTime, brakingEndTime);
        if (braking.length() == 0)
            return metrics;
        const bool bothPlates = plateCount == 2 && hasPlate2(frame);

        const WindowRates brakingRates = ratesOf(braking);
        metrics["braking_rfd"] = brakingRates.total;
        if (bothPlates) {
            metrics["fp1_braking_rfd"] = brakingRates.fp1;
            metrics["fp2_braking_rfd"] = brakingRates.fp2;
            // Read from the last row of the whole frame, not of the braking window, which has no
            // impulse columns.
            const double left = atLastRow(frame, frame.fp1Impulse());
            const double right = atLastRow(frame, frame.fp2Impulse());
            if (left + right != 0)
                metrics["net_impulse_symmetry_index"] = calculateSymmetryIndex(left, right);
            // Opposite rates that cancel out leave the key out; calculateSymmetryIndex would
            // return 0 for them, which would look like perfect balance. Rates of 3000 and 2000 N/s
            // give 1000 / 5000 × 100 = 20.
            if (brakingRates.fp1 + brakingRates.fp2 != 0) {
                metrics["braking_rfd_symmetry_index"] =
                    calculateSymmetryIndex(brakingRates.fp1, brakingRates.fp2);
            }
        }

        // The deceleration: from the fastest downward velocity to the lowest point.
        const std::ptrdiff_t fastest =
            findMinimumVelocityIndex(frame, minimumForceTime, brakingEndTime);
        // Caught below in this method: the braking entries are still returned, without the
        // deceleration ones.
        if (fastest < 0)
            throw StateError("No velocity between the minimum force time and the braking end");
        // The index counts rows of the full frame, so its time must be looked up there and not in
        // the braking window.
        const DataFrame deceleration =
            between(frame, frame.time().data()[static_cast<std::size_t>(fastest)], brakingEndTime);
        if (deceleration.length() == 0)
            return metrics;
        const WindowRates decelerationRates = ratesOf(deceleration);
        metrics["decel_rfd"] = decelerationRates.total;
        if (bothPlates) {
            metrics["fp1_decel_rfd"] = decelerationRates.fp1;
            metrics["fp2_decel_rfd"] = decelerationRates.fp2;
            if (decelerationRates.fp1 + decelerationRates.fp2 != 0) {
                metrics["decel_rfd_symmetry_index"] =
                    calculateSymmetryIndex(decelerationRates.fp1, decelerationRates.fp2);
            }
        }
    } catch (const std::exception& error) {
        DebugLog::write(std::string("Error calculating RFD metrics: ") + error.what());
    }
    return metrics;
}

std::ptrdiff_t JumpMetricsProcessor::findMinimumVelocityIndex(const DataFrame& frame,
                                                              double startTime, double endTime) {
    const std::optional<FrameColumn>& velocity = frame.velocity();
    if (!velocity || velocity->empty())
        return -1;
    const double* time = frame.time().data();
    const double* v = velocity->data();
    // The velocity column may be shorter than the frame; rows beyond it are not searched.
    const std::size_t rows = std::min(frame.length(), velocity->size());
    std::ptrdiff_t lowest = -1;
    for (std::size_t i = 0; i < rows; ++i) {
        // The first row in the window is taken as it is, later ones only when strictly lower: 0,
        // −0.8, −1.2, −1.2 gives index 2.
        if (startTime <= time[i] && time[i] <= endTime && (lowest < 0 || v[i] < v[lowest]))
            lowest = static_cast<std::ptrdiff_t>(i);
    }
    return lowest;
}

ordered_json JumpMetricsProcessor::calculateBilateralPhaseMetrics(const DataFrame& frame,
                                                                  bool isBraking,
                                                                  std::string_view phaseName,
                                                                  double phaseEnd,
                                                                  double phaseStart) {
    ordered_json metrics = ordered_json::object();
    if (!hasPlate2(frame))
        return metrics;

    std::vector<double> force1, force2, velocity, time;
    const double* t = frame.time().data();
    for (std::size_t i = 0; i < frame.length(); ++i) {
        if (!(phaseStart <= t[i] && t[i] <= phaseEnd))
            continue;
        // Tested only for rows inside the phase, so a frame without velocity throws only if the
        // phase has samples.
        if (!frame.velocity() || i >= frame.velocity()->size())
            throw StateError("Velocity data not available");
        force1.push_back(frame.fp1().data()[i]);
        force2.push_back(plate2At(frame, i));
        velocity.push_back(frame.velocity()->data()[i]);
        time.push_back(t[i]);
    }
    if (time.empty())
        return metrics;

    // The length between the phase bounds, which can differ a little from the time between the
    // first and last sample; only the work depends on it.
    const double duration = phaseEnd - phaseStart;
    const PlatePhase left = platePhase(force1, velocity, time, isBraking, duration);
    const PlatePhase right = platePhase(force2, velocity, time, isBraking, duration);
    const std::string phase(phaseName);
    // Each of these eight calls writes three of the 24 entries. The phase name becomes part of the
    // key, so metrics of different phases can share one map.
    writeSided(metrics, "peak_" + phase + "_force", left.peakForce, right.peakForce);
    writeSided(metrics, "avg_" + phase + "_force", left.avgForce, right.avgForce);
    writeSided(metrics, "time_to_peak_" + phase + "_force", left.timeToPeakForce,
               right.timeToPeakForce);
    writeSided(metrics, phase + "_rfd", left.rfd, right.rfd);
    writeSided(metrics, "peak_" + phase + "_power", left.peakPower, right.peakPower);
    writeSided(metrics, "avg_" + phase + "_power", left.avgPower, right.avgPower);
    writeSided(metrics, "time_to_peak_" + phase + "_power", left.timeToPeakPower,
               right.timeToPeakPower);
    writeSided(metrics, phase + "_work", left.work, right.work);
    return metrics;
}

ordered_json JumpMetricsProcessor::calculateBilateralImpulse(const DataFrame& frame,
                                                             std::string_view phaseName,
                                                             double phaseEnd, double phaseStart) {
    ordered_json metrics = ordered_json::object();
    if (!hasPlate2(frame))
        return metrics;
    // The end is exclusive: a pair starting exactly at phaseEnd belongs to the next phase and is
    // not counted twice.
    const auto [left, right] =
        plateImpulses(frame, [&](double t) { return phaseStart <= t && t < phaseEnd; });
    writeSided(metrics, std::string(phaseName) + "_impulse", left, right);
    return metrics;
}

ordered_json JumpMetricsProcessor::calculateP1P2BilateralMetrics(const DataFrame& frame,
                                                                 double lastTime, double midTime,
                                                                 double firstTime) {
    ordered_json metrics = ordered_json::object();
    if (!hasPlate2(frame))
        return metrics;
    // The pair starting at midTime goes to the second half only, so no pair is missed or counted
    // twice. With samples at 0, 0.1, 0.2 and 0.3 s and a middle of 0.2 s, P1 has the pairs
    // starting at 0 and 0.1 s and P2 the one starting at 0.2 s.
    const auto [left1, right1] =
        plateImpulses(frame, [&](double t) { return firstTime <= t && t < midTime; });
    const auto [left2, right2] =
        plateImpulses(frame, [&](double t) { return midTime <= t && t <= lastTime; });
    writeSided(metrics, "p1_impulse", left1, right1);
    writeSided(metrics, "p2_impulse", left2, right2);
    return metrics;
}

double JumpMetricsProcessor::calculateSymmetryIndex(double a, double b) {
    // Values of 600 and 400 give 20, and swapped they give −20. Two negative values, such as
    // braking powers of −600 and −400, also give 20, so the sign still points to the side with the
    // larger magnitude.
    return jump_detail::symmetryIndex(a, b);
}

}  // namespace vg
