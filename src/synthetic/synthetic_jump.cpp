/*
 * Appends jump phases sample by sample to a noise-free total force and, in step with it, plate 1's
 * share of that force. A phase starts from the last force appended, so the order of the calls is
 * the order in the recording. Peaks are solved from the impulse that the wanted flight needs, and
 * event times are read off the growing curve. Noise, drift and the split between the plates come
 * in build(), which leaves the stored curve untouched.
 */
#include "synthetic/synthetic_jump.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace vg::synthetic {

RecordingBuilder::RecordingBuilder(double bodyMassKg, double sampleRate, int plates)
    : sampleRate_(sampleRate), bodyMassKg_(bodyMassKg), plates_(plates) {
    if (sampleRate <= 0 || bodyMassKg <= 0 || plates < 1 || plates > 2) {
        throw std::invalid_argument("RecordingBuilder: invalid mass, rate or plate count");
    }
}

// Time of the last sample appended, not of the next one: 1001 samples at 1000 Hz give 1.0 s.
double RecordingBuilder::now() const {
    return force_.empty() ? 0.0 : static_cast<double>(force_.size() - 1) / sampleRate_;
}

void RecordingBuilder::ramp(double to, double seconds) {
    const long steps = std::lround(seconds * sampleRate_);
    // The start value is already in the curve, so appending begins at i = 1 and a corner is stored
    // once: 0 to 100 N in 4 steps appends 25, 50, 75 and 100.
    const double from = force_.empty() ? to : force_.back();
    for (long i = 1; i <= steps; ++i) {
        force_.push_back(from + (to - from) * static_cast<double>(i) / static_cast<double>(steps));
        share_.push_back(currentShare_);
    }
}

// An empty curve first gets a sample at time 0, so 1 s at 1000 Hz gives 1001 samples and now() is
// 1.0. Otherwise the segment is flat only if the curve already stands at `force`.
void RecordingBuilder::hold(double force, double seconds) {
    if (force_.empty()) {
        force_.push_back(force);
        share_.push_back(currentShare_);
    }
    ramp(force, seconds);
}

RecordingBuilder& RecordingBuilder::stand(double seconds) {
    hold(bodyMassKg_ * kGravity, seconds);
    return *this;
}

RecordingBuilder& RecordingBuilder::noise(double standardDeviation, std::uint64_t seed) {
    noiseSd_ = standardDeviation;
    seed_ = seed;
    return *this;
}

RecordingBuilder& RecordingBuilder::zeroDrift(double newtonsPerPlate) {
    drift_ = newtonsPerPlate;
    return *this;
}

// Rounds as ramp() does, so impulses worked out from snapped times fit the samples appended:
// 0.1234 s at 1000 Hz becomes 0.123 s.
double RecordingBuilder::snap(double seconds) const {
    const double dt = 1.0 / sampleRate_;
    return static_cast<double>(std::lround(seconds * sampleRate_)) * dt;
}

RecordingBuilder& RecordingBuilder::shift(double leftShare, double seconds) {
    const double weight = bodyMassKg_ * kGravity;
    if (force_.empty())
        hold(weight, 0);
    const double from = currentShare_;
    const long steps = std::lround(seconds * sampleRate_);
    for (long i = 1; i <= steps; ++i) {
        force_.push_back(weight);
        share_.push_back(from +
                         (leftShare - from) * static_cast<double>(i) / static_cast<double>(steps));
    }
    // Later samples keep this share until a jump or another shift sets a new one.
    currentShare_ = leftShare;
    return *this;
}

RecordingBuilder& RecordingBuilder::jump(const JumpShape& s) {
    JumpTruth truth = takeOff(s);
    truth.landingPeakForce = land(s, truth.takeoffVelocity);
    jumps_.push_back(truth);
    return *this;
}

RecordingBuilder& RecordingBuilder::pogo(const JumpShape& first,
                                         const std::vector<HopShape>& hops) {
    JumpTruth previous = takeOff(first);
    for (const HopShape& hop : hops) {
        JumpTruth next = rebound(hop, previous.takeoffVelocity);
        // The contact that ends one flight is also the push into the next, so one peak serves both
        // truths. A jump is stored once its landing is known; two hops give three entries.
        previous.landingPeakForce = next.peakForce;
        jumps_.push_back(previous);
        previous = next;
    }
    previous.landingPeakForce = land(first, previous.takeoffVelocity);
    jumps_.push_back(previous);
    return *this;
}

JumpTruth RecordingBuilder::takeOff(const JumpShape& s) {
    const double m = bodyMassKg_;
    const double weight = m * kGravity;
    if (force_.empty())
        stand(1.0);
    // Takes effect in one step from the next sample; a shift() beforehand makes the change
    // gradual.
    currentShare_ = s.leftShare;

    JumpTruth truth{.kind = s.kind};
    truth.takeoffVelocity = kGravity * snap(s.flightTime) / 2;
    truth.flightTime = snap(s.flightTime);
    truth.jumpHeight = truth.takeoffVelocity * truth.takeoffVelocity / (2 * kGravity);
    truth.lowestForce = weight;

    const double rise = snap(s.brakingRise);
    const double fall = snap(s.propulsionFall);
    // Net impulse before the push: the unweighting dip (cmj) or the arrival velocity (dj).
    double impulseBefore = 0;
    double startForce = weight;

    if (s.kind == JumpKind::countermovement) {
        const double dipFall = snap(s.unweightingFall);
        const double dipRise = snap(s.unweightingRise);
        truth.movementStart = now();
        truth.lowestForce = weight * (1 - s.unweightingDepth);
        ramp(truth.lowestForce, dipFall);
        ramp(weight, dipRise);
        // Area of the triangle below body weight, negative because it speeds the body downwards:
        // 0.5 × 0.35 s / 2 = 0.0875 s of body weight by default.
        impulseBefore = -s.unweightingDepth * weight * (dipFall + dipRise) / 2;
    } else if (s.kind == JumpKind::squat) {
        hold(weight, s.squatHold);
        truth.movementStart = now();
    } else {
        // Off the plate on the box, then touch-down with the fall velocity √(2gh).
        ramp(0, 0.05);
        hold(0, s.boxTime);
        truth.movementStart = now();
        impulseBefore = -m * std::sqrt(2 * kGravity * s.dropHeight);
        startForce = 0;
    }

    // Net impulse of the push: from startForce up to P over `rise`, down to 0 over `fall`:
    // ∫(F − W) = (startForce + P)/2·rise + P/2·fall − W·(rise + fall) = m·v − impulseBefore.
    const double needed = m * truth.takeoffVelocity - impulseBefore;
    // In body weights, for the default countermovement jump: take-off needs 0.5 / 2 = 0.25 and
    // undoing the dip 0.0875, so `needed` is 0.3375 and the peak is (0.3375 + 0.35 − 0.075) /
    // 0.175 = 3.5.
    const double peak =
        (needed + weight * (rise + fall) - startForce * rise / 2) / (rise / 2 + fall / 2);
    if (peak <= weight)
        throw std::invalid_argument("RecordingBuilder: jump needs no push");
    truth.peakForce = peak;
    ramp(peak, rise);
    ramp(0, fall);
    // The ramp ended on 0, so take-off is the first sample at zero force and landing the last.
    truth.takeoffTime = now();

    hold(0, truth.flightTime);
    truth.landingTime = now();
    return truth;
}

JumpTruth RecordingBuilder::rebound(const HopShape& hop, double arrivalVelocity) {
    const double m = bodyMassKg_;
    const double weight = m * kGravity;
    JumpTruth truth{.kind = JumpKind::hop};
    truth.movementStart = now();
    truth.flightTime = snap(hop.flightTime);
    truth.takeoffVelocity = kGravity * truth.flightTime / 2;
    truth.jumpHeight = truth.takeoffVelocity * truth.takeoffVelocity / (2 * kGravity);
    truth.lowestForce = weight;

    // From 0 up to P over `rise` and back to 0 over `fall`, the contact turns the arrival
    // velocity round: ∫(F − W) = P·(rise + fall)/2 − W·(rise + fall) = m·(arrival + v).
    const double rise = snap(hop.contactTime * hop.peakAt);
    const double fall = snap(hop.contactTime * (1 - hop.peakAt));
    // Sum of the snapped parts, which can differ from contactTime by up to a sample; the peak must
    // balance the contact actually appended.
    const double contact = rise + fall;
    // A default hop arriving from an equal 0.4 s flight has 0.2 s of gravity in each velocity, so
    // the peak is 2 × (0.4 + 0.2) / 0.2 = 6 body weights.
    truth.peakForce =
        2 * (m * (arrivalVelocity + truth.takeoffVelocity) + weight * contact) / contact;
    ramp(truth.peakForce, rise);
    ramp(0, fall);
    truth.takeoffTime = now();

    hold(0, truth.flightTime);
    truth.landingTime = now();
    return truth;
}

// With the default times after a 0.5 s flight, absorbing takes 2 × (0.25 + 0.12) / 0.2 = 3.7 body
// weights. The fixed factor ignores `velocity`, so integrating that curve can leave a velocity
// other than zero.
double RecordingBuilder::land(const JumpShape& s, double velocity) {
    const double weight = bodyMassKg_ * kGravity;
    const double rise = snap(s.landingRise);
    const double fall = snap(s.landingFall);
    // From 0 up to P over `rise`, then down to W over `fall`:
    // ∫(F − W) = P·(rise + fall)/2 − W·(rise + fall/2), which must equal m·v to stop the fall.
    const double peak =
        s.absorbLanding ? 2 * (bodyMassKg_ * velocity + weight * (rise + fall / 2)) / (rise + fall)
                        : s.landingPeakFactor * weight;
    ramp(peak, rise);
    ramp(weight, fall);
    return peak;
}

SyntheticRecording RecordingBuilder::build() const {
    SyntheticRecording r;
    r.sampleRate = sampleRate_;
    r.bodyMassKg = bodyMassKg_;
    r.bodyWeight = bodyMassKg_ * kGravity;
    r.jumps = jumps_;
    // Seeding here makes repeated builds identical. Two plates draw in turn, plate 1 first, so
    // another order or an extra draw changes the noise for a given seed.
    std::mt19937_64 random(seed_);
    std::normal_distribution<double> gauss(0.0, 1.0);
    const auto n = force_.size();
    r.time.resize(n);
    r.fp1.resize(n);
    r.total.resize(n);
    if (plates_ == 2)
        r.fp2.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        r.time[i] = static_cast<double>(i) / sampleRate_;
        const double share = plates_ == 2 ? share_[i] : 1.0;
        r.fp1[i] = force_[i] * share + drift_ + noiseSd_ * gauss(random);
        // Sums the readings rather than copying force_, so the total carries the noise and drift
        // of both plates.
        r.total[i] = r.fp1[i];
        if (plates_ == 2) {
            r.fp2[i] = force_[i] * (1 - share) + drift_ + noiseSd_ * gauss(random);
            r.total[i] += r.fp2[i];
        }
    }
    return r;
}

std::string SyntheticRecording::toCsv() const {
    std::ostringstream out;
    // Seventeen significant digits let a double be read back unchanged.
    out.precision(17);
    out << (fp2.empty() ? "time,fp1,total\n" : "time,fp1,fp2,total\n");
    for (std::size_t i = 0; i < time.size(); ++i) {
        out << time[i] << ',' << fp1[i] << ',';
        if (!fp2.empty())
            out << fp2[i] << ',';
        out << total[i] << '\n';
    }
    return out.str();
}

SyntheticRecording singleJump(const JumpShape& shape, double bodyMassKg, double sampleRate,
                              int plates, double noiseSd) {
    // The first stand starts the curve, so takeOff() adds no standing of its own. Noise is applied
    // in build(), so its place in the chain does not matter.
    return RecordingBuilder(bodyMassKg, sampleRate, plates)
        .stand(1.0)
        .jump(shape)
        .stand(1.0)
        .noise(noiseSd)
        .build();
}

}  // namespace vg::synthetic
