#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace vg {

// The metrics of one accepted pogo hop as the analysis computes them. Indices count samples
// from the start of the trimmed window; times are in seconds, forces in newtons.
struct InternalPogoJumpMetrics {
    std::int64_t numberInSequence = 0;  // 1-based among the accepted hops
    double jumpHeight = 0;              // m, from the flight time
    double rsi = 0;                     // flight time / contact time
    double modifiedRsi = 0;             // jump height / contact time, m/s
    double power = 0;                   // W: body weight × height / (flight time / 2)
    double bodyweight = 0;              // N, as given to the analysis
    std::int64_t takeoffIndex = 0;      // first flight sample
    std::int64_t landingIndex = 0;      // last flight sample
    double contactTime = 0;             // ground contact before this hop
    double flightTime = 0;
    double fp1Contribution = 0.5;  // plate 1's share of the mean contact force
    double fp2Contribution = 0.5;
    double fp1AvgForce = 0;  // mean plate-1 force over the contact
    double fp2AvgForce = 0;
    double peakForce = 0;  // largest total force over the contact, at least 0

    // The hop map: the fifteen fields under their snake_case keys, in field order. Values
    // that are not numbers stay NaN in the map (written as null).
    nlohmann::ordered_json toMap() const {
        return {
            {"number_in_sequence", numberInSequence},
            {"jump_height", jumpHeight},
            {"rsi", rsi},
            {"modified_rsi", modifiedRsi},
            {"power", power},
            {"bodyweight", bodyweight},
            {"takeoff_index", takeoffIndex},
            {"landing_index", landingIndex},
            {"contact_time", contactTime},
            {"flight_time", flightTime},
            {"fp1_contribution", fp1Contribution},
            {"fp2_contribution", fp2Contribution},
            {"fp1_avg_force", fp1AvgForce},
            {"fp2_avg_force", fp2AvgForce},
            {"peak_force", peakForce},
        };
    }
};

}  // namespace vg
