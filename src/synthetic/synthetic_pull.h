#pragma once

#include <cstdint>
#include <vector>

// Synthetic isometric recordings: pulls (or pushes and squeezes, with negative forces) that
// rise smoothly to a plateau, hold and fall back, on one or two channels. The shape is a
// raised cosine on the rise and the fall, so force, rate of force development and impulse at
// any moment have closed forms that tests compare the analysis with.
namespace vg::synthetic {

struct PullShape {
    double start = 2.0;       // s: the force starts to rise
    double rise = 0.4;        // s from rest to the plateau
    double hold = 2.0;        // s on the plateau
    double fall = 0.4;        // s from the plateau back to rest
    double plateau = 1000.0;  // N summed over both channels; negative for a push or squeeze
    double leftShare = 0.5;   // share of the force on channel 1 (left)

    double riseEnd() const { return start + rise; }
    double fallStart() const { return start + rise + hold; }
    double end() const { return start + rise + hold + fall; }

    // Summed force, its rate of change and its integral from the pull's start, at time t (s).
    double force(double t) const;
    double rate(double t) const;
    double impulseUntil(double t) const;
    // Impulse between two times.
    double impulse(double from, double to) const { return impulseUntil(to) - impulseUntil(from); }
    // The largest rate of force development, at the middle of the rise (N/s, signed).
    double maxRate() const;
    // First time on the rise at which the rate's magnitude exceeds `rate` (N/s).
    double timeRateExceeds(double rate) const;
    // First time on the rise at which the force's magnitude exceeds `force` (N).
    double timeForceExceeds(double force) const;
};

struct PullRecording {
    double sampleRate = 960;
    std::vector<double> channel1;
    std::vector<double> channel2;  // empty for one channel
    std::vector<double> total;
    std::vector<PullShape> pulls;

    std::size_t size() const { return channel1.size(); }
    double duration() const { return static_cast<double>(size()) / sampleRate; }
};

// Builds a recording of a given length with pulls at given times, then optional noise.
class PullRecordingBuilder {
  public:
    PullRecordingBuilder(double sampleRate, double seconds, int channels = 2);

    PullRecordingBuilder& pull(const PullShape& shape);
    // Gaussian sensor noise (standard deviation in newtons per channel), fixed seed.
    PullRecordingBuilder& noise(double standardDeviation, std::uint64_t seed = 1);

    PullRecording build() const;

  private:
    double sampleRate_;
    double seconds_;
    int channels_;
    std::vector<PullShape> pulls_;
    double noise_ = 0;
    std::uint64_t seed_ = 1;
};

}  // namespace vg::synthetic
