/*
 * Evaluates smooth force pulses in closed form and samples their sum into one or two channels.
 * Force, rate and impulse rest on one raised-cosine ease, so its three helpers must change
 * together. The builder collects pulls and noise settings, and build() turns them into samples.
 */
#include "synthetic/synthetic_pull.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace vg::synthetic {
namespace {

constexpr double kPi = std::numbers::pi;

// Raised cosine from 0 to 1 over [0, length], with its derivative and integral.
double easeIn(double tau, double length) {
    // `length` divides, so it must not be 0. A quarter of the way in, the value is 0.5 × (1 − cos
    // 45°) ≈ 0.146.
    return 0.5 * (1.0 - std::cos(kPi * tau / length));
}
double easeInRate(double tau, double length) {
    return 0.5 * kPi / length * std::sin(kPi * tau / length);
}
double easeInIntegral(double tau, double length) {
    return 0.5 * (tau - length / kPi * std::sin(kPi * tau / length));
}

}  // namespace

double PullShape::force(double t) const {
    if (t <= start || t >= end())
        return 0.0;
    if (t < riseEnd())
        return plateau * easeIn(t - start, rise);
    if (t <= fallStart())
        return plateau;
    return plateau * (1.0 - easeIn(t - fallStart(), fall));
}

double PullShape::rate(double t) const {
    if (t <= start || t >= end() || (t >= riseEnd() && t <= fallStart()))
        return 0.0;
    if (t < riseEnd())
        return plateau * easeInRate(t - start, rise);
    return -plateau * easeInRate(t - fallStart(), fall);
}

double PullShape::impulseUntil(double t) const {
    if (t <= start)
        return 0.0;
    if (t < riseEnd())
        return plateau * easeInIntegral(t - start, rise);
    // A full ease integrates to half its length, so the default pull gives 200 N·s on the rise,
    // 2000 on the hold and 200 on the fall.
    const double afterRise = plateau * easeInIntegral(rise, rise);
    if (t <= fallStart())
        return afterRise + plateau * (t - riseEnd());
    const double afterHold = afterRise + plateau * hold;
    // The clamp keeps the impulse constant once the pull has ended.
    const double tau = std::min(t, end()) - fallStart();
    return afterHold + plateau * (tau - easeInIntegral(tau, fall));
}

double PullShape::maxRate() const {
    return plateau * 0.5 * kPi / rise;
}

double PullShape::timeRateExceeds(double level) const {
    // asin picks the crossing in the first half of the rise: half the maximum rate is reached at
    // start + rise / 6. A level above the maximum gives NaN.
    return start + rise / kPi * std::asin(level / std::abs(maxRate()));
}

double PullShape::timeForceExceeds(double level) const {
    // Inverts easeIn(): 250 N of 1000 N gives acos(0.5) = π/3, hence 2.133 s by default. A level
    // above the plateau's magnitude gives NaN.
    return start + rise / kPi * std::acos(1.0 - 2.0 * level / std::abs(plateau));
}

PullRecordingBuilder::PullRecordingBuilder(double sampleRate, double seconds, int channels)
    : sampleRate_(sampleRate), seconds_(seconds), channels_(channels) {}

PullRecordingBuilder& PullRecordingBuilder::pull(const PullShape& shape) {
    pulls_.push_back(shape);
    return *this;
}

PullRecordingBuilder& PullRecordingBuilder::noise(double standardDeviation, std::uint64_t seed) {
    noise_ = standardDeviation;
    seed_ = seed;
    return *this;
}

PullRecording PullRecordingBuilder::build() const {
    PullRecording recording;
    recording.sampleRate = sampleRate_;
    recording.pulls = pulls_;
    // 5 s at 960 Hz gives 4800 samples, the last one a sample period before 5 s.
    const auto samples = static_cast<std::size_t>(std::llround(seconds_ * sampleRate_));
    std::mt19937_64 engine(seed_);
    // The distribution requires a positive deviation; the 1.0 is not drawn from while noise is
    // off.
    std::normal_distribution<double> gaussian(0.0, noise_ > 0 ? noise_ : 1.0);
    const auto sensor = [&]() { return noise_ > 0 ? gaussian(engine) : 0.0; };

    for (std::size_t j = 0; j < samples; ++j) {
        const double t = static_cast<double>(j) / sampleRate_;
        double left = 0.0;
        double right = 0.0;
        for (const PullShape& shape : pulls_) {
            const double f = shape.force(t);
            // Overlapping pulls add up. Any channel count but 2 puts the whole force on channel 1,
            // whatever leftShare says.
            left += channels_ == 2 ? shape.leftShare * f : f;
            right += channels_ == 2 ? (1.0 - shape.leftShare) * f : 0.0;
        }
        left += sensor();
        recording.channel1.push_back(left);
        if (channels_ == 2) {
            right += sensor();
            recording.channel2.push_back(right);
        }
        recording.total.push_back(channels_ == 2 ? left + right : left);
    }
    return recording;
}

}  // namespace vg::synthetic
