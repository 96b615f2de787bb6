/*
 * Serialises one analysed isometric trial to JSON and picks its stance by comparing the channels'
 * peak forces. The two are separate: toJson writes the stored stance and never calls stanceOf, so
 * the stance must be set beforehand.
 */
#include "analysis/isometric/isometric_trial_result.h"

namespace vg {
namespace {

constexpr double kSideShareLimit = 0.2;  // of the total's peak force

// The analysis writes the member name of the stance, not its stored text.
const char* stanceName(Stance stance) {
    switch (stance) {
        case Stance::DUAL:
            return "DUAL";
        case Stance::LEFT:
            return "LEFT";
        case Stance::RIGHT:
            return "RIGHT";
    }
    return "DUAL";
}

nlohmann::ordered_json jsonOrNull(const std::optional<IsometricTrialChannelResult>& result) {
    return result ? result->toJson() : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json IsometricTrialResult::toJson() const {
    // ordered_json keeps insertion order, so the order of these assignments is the key order of
    // the output.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["sample_rate"] = sampleRate;
    json["cha1_metrics"] = cha1Metrics.toJson();
    json["cha2_metrics"] = jsonOrNull(cha2Metrics);
    json["total_metrics"] = jsonOrNull(totalMetrics);
    json["end_time"] = endTime;
    json["start_time"] = startTime;
    json["is_still_active"] = isStillActive;
    json["stance"] = stanceName(stance);
    return json;
}

Stance IsometricTrialResult::stanceOf(const IsometricTrialChannelResult* channel1,
                                      const IsometricTrialChannelResult* channel2,
                                      const IsometricTrialChannelResult* total) {
    // Must precede the dereferences below; a trial without channel 2 ends here.
    if (!channel1 || !channel2 || !total)
        return Stance::DUAL;
    // A total peak of 1000 gives a limit of 200: peaks of 850 and 150 yield LEFT, and exactly 200
    // does not count.
    const double limit = kSideShareLimit * total->forcePeak;
    const bool left = channel1->forcePeak > limit;
    const bool right = channel2->forcePeak > limit;
    if (left && right)
        return Stance::DUAL;
    if (left)
        return Stance::LEFT;
    if (right)
        return Stance::RIGHT;
    // All-zero peaks end here, since 0 > 0 is false.
    return Stance::DUAL;
}

}  // namespace vg
