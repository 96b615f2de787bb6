/*
 * Turns ideal forces into what sensors would report and supplies the random numbers and slow
 * oscillations for it. Callers build a plate load, often with a sway, and pass it through the cell
 * or channel functions, which add one offset per sensor and fresh noise per reading. The caller's
 * one noise generator is advanced by each draw, so the order of calls is part of what a seed
 * reproduces.
 */
#include "sensor.h"

#include <cmath>
#include <numbers>

namespace vg::recgen {

double Noise::uniform() {
    // The top 53 bits make every double in [0, 1) with a step of 2^-53 equally likely.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

double Noise::gaussian(double sd) {
    // Six uniforms have variance 6/12; scaling by √2 gives variance 1.
    double sum = 0;
    // Each call takes exactly six engine draws, even when sd is 0, so changing a spread leaves
    // later draws in place.
    for (int i = 0; i < 6; ++i)
        sum += uniform();
    return (sum - 3.0) * std::numbers::sqrt2 * sd;
}

Sway Sway::withRandomPhases(Noise& noise,
                            const std::vector<std::pair<double, double>>& amplitudeFrequency) {
    std::vector<Wave> waves;
    // One draw per wave, in list order; reordering the pairs changes the phases.
    for (const auto& [amplitude, frequency] : amplitudeFrequency)
        waves.push_back({amplitude, frequency, 2 * std::numbers::pi * noise.uniform()});
    return Sway(std::move(waves));
}

double Sway::at(double t) const {
    double value = 0;
    for (const Wave& w : waves_)
        value += w.amplitude * std::sin(2 * std::numbers::pi * w.frequency * t + w.phase);
    return value;
}

nlohmann::ordered_json Sway::toJson(const char* amplitudeKey) const {
    // Starting from an explicit array makes a sway without waves come out as [] rather than null.
    auto list = nlohmann::ordered_json::array();
    for (const Wave& w : waves_)
        list.push_back({{amplitudeKey, w.amplitude}, {"frequency_hz", w.frequency}});
    return list;
}

std::array<std::vector<double>, 4> loadCellReadings(const PlateLoad& load,
                                                    const SensorModel& sensor, Noise& noise) {
    using G = PlateGeometry;
    // All four offsets are drawn before the first sample's noise.
    std::array<double, 4> offsets{};
    for (double& offset : offsets)
        offset = noise.gaussian(sensor.offsetSd);
    std::array<std::vector<double>, 4> cells;
    for (auto& cell : cells)
        cell.resize(load.size());
    for (std::size_t i = 0; i < load.size(); ++i) {
        // Shares are not clamped: a centre of pressure outside the cell rectangle gives negative
        // cell loads that still sum to the force.
        const double toRight = (load.copX[i] - G::left) / (G::right - G::left);
        const double toFront = (load.copY[i] - G::back) / (G::front - G::back);
        const double f = load.force[i];
        // Order is back-left, back-right, front-right, front-left. For 800 N at (247.5, 145),
        // toRight is 0.75 and toFront 0.25, giving 150, 450, 150 and 50 N.
        const std::array<double, 4> split{f * (1 - toRight) * (1 - toFront),
                                          f * toRight * (1 - toFront), f * toRight * toFront,
                                          f * (1 - toRight) * toFront};
        for (std::size_t c = 0; c < 4; ++c)
            cells[c][i] = split[c] + offsets[c] + noise.gaussian(sensor.noiseSd);
    }
    return cells;
}

const std::vector<std::string>& dualPlateCellNames() {
    static const std::vector<std::string> names{"fp1_bl", "fp1_br", "fp1_fr", "fp1_fl",
                                                "fp2_bl", "fp2_br", "fp2_fr", "fp2_fl"};
    return names;
}

std::vector<std::vector<double>> dualPlateCells(const PlateLoad& left, const PlateLoad& right,
                                                const SensorModel& sensor, Noise& noise) {
    std::vector<std::vector<double>> columns;
    // The left plate takes its noise first, so its length also shifts the right plate's noise.
    for (const PlateLoad* plate : {&left, &right}) {
        for (auto& cell : loadCellReadings(*plate, sensor, noise))
            columns.push_back(std::move(cell));
    }
    return columns;
}

std::vector<double> channelReadings(const std::vector<double>& force, const SensorModel& sensor,
                                    Noise& noise) {
    const double offset = noise.gaussian(sensor.offsetSd);
    std::vector<double> readings(force.size());
    for (std::size_t i = 0; i < force.size(); ++i)
        readings[i] = force[i] + offset + noise.gaussian(sensor.noiseSd);
    return readings;
}

std::vector<double> sampleTimes(double sampleRate, std::size_t count) {
    std::vector<double> times(count);
    // Dividing the index avoids the rounding drift of adding up a step.
    for (std::size_t i = 0; i < count; ++i)
        times[i] = static_cast<double>(i) / sampleRate;
    return times;
}

}  // namespace vg::recgen
