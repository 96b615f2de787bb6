/*
 * Builds two-plate force traces out of stretches of constant force, runs them through the pogo
 * analysis and wraps the returned map as a results record. pogoResults chains the other two
 * functions at 960 Hz and 800 N, so a test can start from the forces, the map or the record.
 */
#include "support/pogo_fixtures.h"

#include <cmath>

#include "analysis/pogo/pogo_jump_analyser.h"
#include "core/raw_data.h"

namespace vg::test {

PogoForces pogoForces(int hops, double fs, double bodyWeight, double plate1Share) {
    PogoForces forces;
    forces.fs = fs;
    forces.bodyWeight = bodyWeight;
    const auto hold = [&forces, fs, plate1Share](double seconds, double total) {
        // Rounds to the nearest whole sample: a flight of 0.26 s at 960 Hz is 249.6, so 250
        // samples.
        const auto samples = static_cast<std::size_t>(std::lround(seconds * fs));
        forces.fp1.insert(forces.fp1.end(), samples, total * plate1Share);
        // Plate 2 gets the remainder rather than a share of its own, which keeps the two plates
        // adding up to the total.
        forces.fp2.insert(forces.fp2.end(), samples, total - total * plate1Share);
    };
    hold(1.5, bodyWeight);        // quiet standing
    // The drop is a fixed 300 N, so a body weight below 300 would give negative forces here.
    hold(0.3, bodyWeight - 300);  // unweighting
    hold(0.2, 1600);              // propulsion
    hold(0.3, 0);                 // the countermovement jump's flight
    for (int i = 0; i < hops; ++i) {
        hold(0.2, 2000);
        // The flight grows by 10 ms per hop and starts over at the eighth, where i % 7 is 0 again.
        hold(0.26 + 0.01 * (i % 7), 0);  // hops of different heights
    }
    hold(0.2, 2000);  // the landing of the last hop
    hold(2.0, bodyWeight);
    return forces;
}

nlohmann::ordered_json analysePogoForces(const PogoForces& forces) {
    return analysePogoJumps(DataFrame(forces.fp1, forces.fp2, forces.fs), forces.bodyWeight,
                            forces.fs);
}

std::shared_ptr<PogoAnalysisResults> pogoResults(int hops, bool withRawData, double plate1Share) {
    const PogoForces forces = pogoForces(hops, 960, 800, plate1Share);
    const nlohmann::ordered_json map = analysePogoForces(forces);
    auto results = std::make_shared<PogoAnalysisResults>(
        PogoAnalysisResults::fromAlgorithmJson(map, false, forces.fs));
    // A map without the trimmed forces yields a record without raw data, even when raw data was
    // asked for.
    if (withRawData && map.contains("trimmed_raw_data")) {
        const auto& raw = map["trimmed_raw_data"];
        results->setRawData(std::make_shared<RawData>(RawData::withTime(
            forces.fs, raw["time"].get<std::vector<double>>(),
            raw["fp1"].get<std::vector<double>>(), raw["fp2"].get<std::vector<double>>(),
            raw["total"].get<std::vector<double>>())));
    }
    return results;
}

}  // namespace vg::test
