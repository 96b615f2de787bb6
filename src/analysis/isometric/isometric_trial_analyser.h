#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/isometric/isometric_trial_channel_result.h"

namespace vg {

// Measures one smoothed channel slice of one isometric trial. An analyser serves exactly one
// analysis: each analysis first stores its sample rate, which the supporting operations read.
class IsometricTrialAnalyser {
  public:
    using Series = std::span<const double>;
    using OptionalSeries = std::optional<std::span<const double>>;

    // The advanced measurement: onset, peak, RFD, time-point forces, RFDs and impulses, end of
    // rise and steadiness; for the summed channel (both channel slices given) also the side
    // split and symmetry indices. None for an empty slice. Throws ArgumentError for a sample
    // rate below 480 Hz (or not finite) and for channel slices not as long as the slice.
    std::optional<IsometricTrialChannelResult> analyzeSingleChannel(
        Series slice, double sampleRate, OptionalSeries channel1Data = std::nullopt,
        OptionalSeries channel2Data = std::nullopt);

    // The basic measurement: onset (first sample whose magnitude exceeds minFrc), peak and the
    // time between them; for the summed channel also the side shares of the peak. None for an
    // empty slice; throws like analyzeSingleChannel.
    std::optional<IsometricTrialChannelResult> analyzeSingleChannelBasic(
        Series slice, double minFrc, double sampleRate, OptionalSeries channel1Data = std::nullopt,
        OptionalSeries channel2Data = std::nullopt);

    // Throws ArgumentError("Sample rate must be at least 480.0 Hz") for a rate below 480 Hz or
    // one that is not finite; both analyses start with this check.
    static void checkSampleRate(double sampleRate);

    // The stored sample rate; StateError before an analysis has set it.
    double sampleRate() const;

    // Supporting operations, all working in this analyser's sample rate.
    // R0 = 0, Ri = (Fi - Fi-1) x sampleRate.
    std::vector<double> calculateRFD(Series series) const;
    static double calculateMean(Series values);
    // Population standard deviation; 0 for an empty list.
    static double calculateStd(Series values);
    // Trapezoidal integral; 0 when the lengths differ or there are fewer than two points.
    static double trapz(Series x, Series y);
    // Integral of force over the samples from, from + 1, ..., to - 1; 0 for an empty or
    // out-of-range span.
    static double calculateImpulse(Series time, Series force, std::int64_t from, std::int64_t to);
    double calculateImpulseAtTimepoint(Series time, Series force, std::int64_t onset,
                                       double seconds) const;
    double getForceAtTimepoint(Series force, std::int64_t onset, double seconds) const;
    double calculateTimeWindowedRFD(Series force, std::int64_t onset, double seconds,
                                    double forceAtOnset) const;
    // Fills the side and symmetry fields of the summed channel's result at the peak, the
    // largest RFD and the five time points. `force` is the summed channel's absolute force.
    void calcSymmetryMetrics(Series channel1Data, Series channel2Data, Series force,
                             IsometricTrialChannelResult& result, std::int64_t iPeak,
                             std::int64_t onset, std::int64_t iMaxRfd) const;

  private:
    // Checks and stores the sample rate; checks that given channel slices match the slice.
    bool prepare(Series slice, double sampleRate, const OptionalSeries& channel1Data,
                 const OptionalSeries& channel2Data);
    // `seconds` x sampleRate, rounded half away from zero.
    std::int64_t sampleCount(double seconds) const;
    // Index of a time point after the onset, clamped to the last sample.
    std::int64_t timePointIndex(std::int64_t onset, double seconds, std::size_t length) const;
    std::int64_t findOnset(Series force, Series rfd, std::int64_t iMaxRfd) const;
    std::int64_t findEndOfRise(Series rfd, std::int64_t iMaxRfd, std::int64_t iMinRfd) const;

    std::optional<double> sampleRate_;
};

}  // namespace vg
