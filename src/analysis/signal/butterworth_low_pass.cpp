#include "analysis/signal/butterworth_low_pass.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "core/errors.h"

namespace vg {
namespace {

using Complex = std::complex<double>;

// Bilinear transform of an analog pole of the normalised prototype, with the pre-warped
// cut-off K = tan(π fc / fs): s = K p maps to z = (1 + s) / (1 − s).
Complex digitalPole(Complex prototypePole, double k) {
    const Complex s = k * prototypePole;
    return (1.0 + s) / (1.0 - s);
}

// Both zeros sit at z = −1; the gain makes H(1) = 1: (1 + a1 + a2) / (1 + 2 + 1).
ButterworthLowPass::Section secondOrder(Complex pole) {
    const double a1 = -2.0 * pole.real();
    const double a2 = std::norm(pole);
    const double gain = (1.0 + a1 + a2) / 4.0;
    return {gain, 2.0 * gain, gain, a1, a2};
}

ButterworthLowPass::Section firstOrder(double pole) {
    const double a1 = -pole;
    const double gain = (1.0 + a1) / 2.0;
    return {gain, gain, 0.0, a1, 0.0};
}

}  // namespace

ButterworthLowPass::ButterworthLowPass(int order, double sampleRate, double cutoffFrequency) {
    if (order < 1)
        throw ArgumentError("Butterworth filter order must be at least 1");
    if (!std::isfinite(sampleRate) || !std::isfinite(cutoffFrequency) || cutoffFrequency <= 0 ||
        cutoffFrequency >= sampleRate / 2) {
        throw ArgumentError(
            "Butterworth cut-off frequency must lie between 0 and half the "
            "sample rate");
    }
    const double k = std::tan(std::numbers::pi * cutoffFrequency / sampleRate);
    // The prototype's poles lie on the left half of the unit circle at angles
    // π (2i + n + 1) / (2n); the first n / 2 of them each stand for a conjugate pair.
    for (int i = 0; i < order / 2; ++i) {
        const double angle = std::numbers::pi * (2.0 * i + order + 1.0) / (2.0 * order);
        sections_.push_back(secondOrder(digitalPole(std::polar(1.0, angle), k)));
    }
    if (order % 2 == 1)
        sections_.push_back(firstOrder(digitalPole(Complex(-1.0, 0.0), k).real()));
    state_.assign(sections_.size(), {0.0, 0.0});
}

double ButterworthLowPass::filter(double x) {
    double value = x;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        auto& [w1, w2] = state_[i];
        const double w = value - s.a1 * w1 - s.a2 * w2;
        value = s.b0 * w + s.b1 * w1 + s.b2 * w2;
        w2 = w1;
        w1 = w;
    }
    return value;
}

void ButterworthLowPass::reset() {
    state_.assign(sections_.size(), {0.0, 0.0});
}

}  // namespace vg
