#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// What the force sensors add to the true forces: noise, zero offsets, the split of a plate's
// load over its four load cells, and slow oscillations (sway, tremor) for the bodies on them.
namespace vg::recgen {

// Repeatable noise. The engine's sequence is fixed by the C++ standard and the shaping below is
// plain arithmetic, so a seed gives the same numbers with every compiler and library.
class Noise {
  public:
    explicit Noise(std::uint64_t seed) : engine_(seed) {}

    // Uniform in [0, 1).
    double uniform();
    // Bell-shaped with mean 0 and standard deviation `sd`: the scaled sum of six uniforms,
    // which is close to normal and bounded at ±4.2 sd, as real converter noise is.
    double gaussian(double sd);

  private:
    std::mt19937_64 engine_;
};

// A sum of sinusoids: the slow, irregular-looking movement of a standing body.
class Sway {
  public:
    struct Wave {
        double amplitude = 0;  // in the unit of the swaying quantity
        double frequency = 0;  // Hz
        double phase = 0;      // rad
    };

    Sway() = default;
    explicit Sway(std::vector<Wave> waves) : waves_(std::move(waves)) {}
    // Waves of the given (amplitude, frequency) pairs with random phases.
    static Sway withRandomPhases(Noise& noise,
                                 const std::vector<std::pair<double, double>>& amplitudeFrequency);

    double at(double t) const;
    const std::vector<Wave>& waves() const { return waves_; }
    // [{"amplitude": …, "frequency_hz": …}, …] with the amplitudes in `unit`'s key.
    nlohmann::ordered_json toJson(const char* amplitudeKey) const;

  private:
    std::vector<Wave> waves_;
};

// The load under one foot on one plate: vertical force (N) and centre of pressure (mm, in the
// plate's own frame), sample by sample.
struct PlateLoad {
    std::vector<double> force;
    std::vector<double> copX;
    std::vector<double> copY;

    std::size_t size() const { return force.size(); }
};

// Cell positions of a plate (mm): back-left (30, 40), back-right (320, 40), front-right
// (320, 460) and front-left (30, 460), the order in which a plate reports its cells.
struct PlateGeometry {
    static constexpr double left = 30;
    static constexpr double right = 320;
    static constexpr double back = 40;
    static constexpr double front = 460;
    static constexpr double centreX = 175;
    static constexpr double centreY = 250;
};

// Sensor quality: white noise per reading and the spread of the zero offsets that remain
// after taring (one offset per sensor for the whole recording).
struct SensorModel {
    double noiseSd = 0;   // N
    double offsetSd = 0;  // N
};

// The load cells of the 120-Hz dual plates (balance, golf and squat recordings).
inline constexpr SensorModel kCell120Hz{.noiseSd = 0.03, .offsetSd = 0.05};

// The four cell readings of a plate: the load split bilinearly so that the force-weighted mean
// of the cell positions is the centre of pressure, plus each cell's offset and noise.
std::array<std::vector<double>, 4> loadCellReadings(const PlateLoad& load,
                                                    const SensorModel& sensor, Noise& noise);

// Column names of a dual-plate load-cell recording, as the application's own load-cell export
// writes them: "fp1_bl", "fp1_br", "fp1_fr", "fp1_fl", then the same for fp2.
const std::vector<std::string>& dualPlateCellNames();

// The eight load-cell columns of a dual-plate recording, plate 1 (left) first.
std::vector<std::vector<double>> dualPlateCells(const PlateLoad& left, const PlateLoad& right,
                                                const SensorModel& sensor, Noise& noise);

// One channel's readings: the true force plus an offset and noise.
std::vector<double> channelReadings(const std::vector<double>& force, const SensorModel& sensor,
                                    Noise& noise);

// Samples at t = i / rate for i = 0 … count − 1.
std::vector<double> sampleTimes(double sampleRate, std::size_t count);

}  // namespace vg::recgen
