#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/pogo_analysis_results.h"

namespace vg::test {

// A synthetic pogo test on two plates with square force edges: quiet standing at the body
// weight, a countermovement jump, then `hops` hops (0.2 s of contact at 2000 N, 0.26 to 0.32 s
// of flight at 0 N) and quiet standing to the end. Plate 1 carries `plate1Share` of the total.
struct PogoForces {
    double fs = 960;
    double bodyWeight = 800;
    std::vector<double> fp1;
    std::vector<double> fp2;

    double seconds() const { return static_cast<double>(fp1.size()) / fs; }
};

PogoForces pogoForces(int hops, double fs = 960, double bodyWeight = 800, double plate1Share = 0.5);

// The pogo analysis of the forces, as the map it returns.
nlohmann::ordered_json analysePogoForces(const PogoForces& forces);

// The record of the analysis, with the trimmed forces as its raw data unless `withRawData` is
// false (results saved before raw data were kept).
std::shared_ptr<PogoAnalysisResults> pogoResults(int hops, bool withRawData = true,
                                                 double plate1Share = 0.5);

}  // namespace vg::test
