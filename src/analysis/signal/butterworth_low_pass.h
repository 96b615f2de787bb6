#pragma once

#include <array>
#include <vector>

namespace vg {

// A digital Butterworth low-pass filter of any order, designed the standard way: the analog
// Butterworth prototype, moved to the digital cut-off by the bilinear transform with
// frequency pre-warping, realised as a cascade of second-order sections (and one first-order
// section for the real pole of an odd order), each in direct form II and each scaled to unity
// gain at 0 Hz. The filter keeps the state of its sections between samples.
class ButterworthLowPass {
  public:
    // One section: y = (b0 + b1 z⁻¹ + b2 z⁻²) / (1 + a1 z⁻¹ + a2 z⁻²) (b2 = a2 = 0 for the
    // first-order section).
    struct Section {
        double b0, b1, b2;
        double a1, a2;
    };

    // Throws ArgumentError unless the order is at least 1 and the cut-off lies strictly
    // between 0 and half the sample rate (all finite): outside that range the design has no
    // stable low-pass.
    ButterworthLowPass(int order, double sampleRate, double cutoffFrequency);

    // Runs one sample through the sections in order and returns the output.
    double filter(double x);

    // Clears the state of every section.
    void reset();

    const std::vector<Section>& sections() const { return sections_; }

  private:
    std::vector<Section> sections_;
    std::vector<std::array<double, 2>> state_;  // w[n−1], w[n−2] per section
};

}  // namespace vg
