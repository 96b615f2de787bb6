/*
 * Shares a summed force out between two sides, rates their balance, and writes a channel's
 * measurements as JSON. The split works on magnitudes alone, so the sign of a channel does not
 * affect which share it gets. The symmetry index is a separate step that builds on the finished
 * shares.
 */
#include "analysis/isometric/isometric_trial_channel_result.h"

#include <cmath>
#include <string>
#include <utility>

namespace vg {
namespace {

// Keeps the key in the output with a null, so readers meet the same set of keys whatever was
// measured.
nlohmann::ordered_json valueOrNull(const std::optional<double>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// For prefix "force_", index 0 and suffix "_left" the key is "force_50ms_left".
std::string timePointKey(std::string_view prefix, std::size_t index, std::string_view suffix = {}) {
    std::string key(prefix);
    key.append(IsometricTrialChannelResult::kTimePointNames[index]).append(suffix);
    return key;
}

std::optional<double> share(double own, double other, double summed) {
    // Written as a negated comparison so that a sum that is not a number also gives no share,
    // besides the division by zero it prevents.
    if (!(own + other > 0))
        return std::nullopt;
    return own * (summed / (own + other));
}

}  // namespace

// Channels 300 and -100 with a summed force of 200 have magnitudes adding up to 400, so each is
// scaled by 200 / 400 and the shares are 150 and 50.
IsometricSideSplit IsometricSideSplit::of(double channel1, double channel2, double summed) {
    const double a = std::abs(channel1);
    const double b = std::abs(channel2);
    const double magnitude = std::abs(summed);
    return {share(a, b, magnitude), share(b, a, magnitude), std::nullopt};
}

void IsometricSideSplit::addSymmetryIndex() {
    if (!left || !right)
        return;
    const double sum = *left + *right;
    // Happens when the channels cancel out: 300 and -300 sum to 0, so both shares are present but
    // 0 and the index stays absent.
    if (sum == 0.0)
        return;
    // Shares of 150 and 50 give 50; a positive index means the left side carries more, and equal
    // shares give 0.
    symmetryIndex = (*left - *right) / sum * 100.0;
}

// The object keeps insertion order, so the order of these statements is the order of the keys in
// the output.
nlohmann::ordered_json IsometricTrialChannelResult::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    const std::size_t count = timePoints.size();

    json["dt_onset"] = dtOnset;
    json["dt_onset_to_peak_force"] = dtOnsetToPeakForce;
    json["dt_onset_to_force_end_of_rise"] = valueOrNull(dtOnsetToForceEndOfRise);
    json["dt_onset_to_peak_rfd"] = valueOrNull(dtOnsetToPeakRfd);
    json["force_onset"] = forceOnset;
    json["force_end_of_rise"] = valueOrNull(forceEndOfRise);
    json["force_peak"] = forcePeak;
    json["force_peak_left"] = valueOrNull(peakSides.left);
    json["force_peak_right"] = valueOrNull(peakSides.right);
    for (std::size_t i = 0; i < count; ++i)
        json[timePointKey("force_", i)] = valueOrNull(timePoints[i].force);
    for (std::size_t i = 0; i < count; ++i) {
        json[timePointKey("force_", i, "_left")] = valueOrNull(timePoints[i].sides.left);
        json[timePointKey("force_", i, "_right")] = valueOrNull(timePoints[i].sides.right);
    }
    json["force_at_max_rfd"] = valueOrNull(forceAtMaxRfd);
    json["force_at_max_rfd_left"] = valueOrNull(maxRfdSides.left);
    json["force_at_max_rfd_right"] = valueOrNull(maxRfdSides.right);
    json["force_peak_symmetry_index"] = valueOrNull(peakSides.symmetryIndex);
    json["force_at_max_rfd_symmetry_index"] = valueOrNull(maxRfdSides.symmetryIndex);
    for (std::size_t i = 0; i < count; ++i)
        json[timePointKey("force_", i, "_symmetry_index")] =
            valueOrNull(timePoints[i].sides.symmetryIndex);
    json["force_is_negative"] = forceIsNegative;
    json["rfd_max"] = valueOrNull(rfdMax);
    for (std::size_t i = 0; i < count; ++i)
        json[timePointKey("rfd_", i)] = valueOrNull(timePoints[i].rfd);
    for (std::size_t i = 0; i < count; ++i)
        json[timePointKey("impulse_", i)] = valueOrNull(timePoints[i].impulse);
    json["impulse_rfd_max"] = valueOrNull(impulseRfdMax);
    json["impulse_rfd"] = valueOrNull(impulseRfd);
    json["steadiness_rsme_force"] = valueOrNull(steadinessRsmeForce);
    json["steadiness_rsme_rfd"] = valueOrNull(steadinessRsmeRfd);
    json["baseline_offset_force"] = baselineOffsetForce;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    // The basic measurement leaves this series unfilled, so it is written as an empty array and
    // not as null.
    data["rfd_filtered"] = rfdFiltered;
    data["force_filtered"] = forceFiltered;
    json["data"] = std::move(data);
    return json;
}

}  // namespace vg
