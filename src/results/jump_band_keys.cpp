/*
 * Sorts the bands of a jump type into main phases and overlays, and gives band keys their labels,
 * colours and RFD membership. The lists per jump type all come from one walk over phaseKeyColors,
 * so the order of that table is the order of the lists. For each key the walk first asks which
 * group it belongs to and whether the caller wants that group, then whether the jump type has the
 * band. Labels come from the localized texts for main phases and from a fixed table for the other
 * bands.
 */
#include "results/jump_band_keys.h"

#include <algorithm>

#include "l10n/cloud_models_localizations.h"

namespace vg {

namespace {

constexpr std::array<std::string_view, 5> kMainPhases{"unweighting", "braking", "propulsive",
                                                      "flight", "landing"};

// Splits the key table in two: what is not listed in kMainPhases counts as an overlay band in
// keysOf(), so a new main phase must be added there as well as to phaseKeyColors.
bool isMainPhase(std::string_view key) {
    return std::find(kMainPhases.begin(), kMainPhases.end(), key) != kMainPhases.end();
}

// Whether the jump type has the band of `key` (7 main phases, P1/P2 and RFD windows).
bool typeHasKey(JumpType type, std::string_view key) {
    const bool landingWindow = key == "avg_landing_rfd" || key == "landing_rfd_20ms" ||
                               key == "landing_rfd_40ms" || key == "landing_rfd_60ms" ||
                               key == "landing_rfd_80ms";
    // An sj has no unweighting or braking and so none of the RFD windows tied to them; a dj keeps
    // braking but only the landing windows.
    switch (type) {
        case JumpType::cmj:
            return true;
        case JumpType::sj:
            return key == "propulsive" || key == "flight" || key == "landing" || key == "p1" ||
                   key == "p2" || key == "avg_rfd" || key == "propulsive_rfd" || landingWindow;
        case JumpType::dj:
            return key == "braking" || key == "propulsive" || key == "flight" || key == "landing" ||
                   landingWindow;
        case JumpType::cmrj:
            return false;
    }
    return false;
}

// For sj with main only this gives propulsive, flight, landing; with overlay only it gives p1, p2,
// avg_rfd, propulsive_rfd and the five landing windows.
std::vector<std::string> keysOf(JumpType type, bool main, bool overlay) {
    std::vector<std::string> keys;
    for (const auto& [key, color] : phaseKeyColors) {
        const bool wanted = isMainPhase(key) ? main : overlay;
        if (wanted && typeHasKey(type, key))
            keys.emplace_back(key);
    }
    return keys;
}

}  // namespace

std::optional<std::uint32_t> phaseKeyColor(std::string_view key) {
    for (const auto& [k, color] : phaseKeyColors) {
        if (k == key)
            return color;
    }
    return std::nullopt;
}

// Main phases are tested first because fixedBandLabel() knows none of them; a text that neither
// step knows is returned as it came.
std::string jumpPhaseLabelFor(std::string_view key, const CloudModelsLocalizations& texts) {
    if (key == "unweighting")
        return texts.plotBandPhaseUnweighting();
    if (key == "braking")
        return texts.plotBandPhaseBraking();
    if (key == "propulsive")
        return texts.plotBandPhasePropulsive();
    if (key == "flight")
        return texts.plotBandPhaseFlight();
    if (key == "landing")
        return texts.plotBandPhaseLanding();
    if (std::optional<std::string> fixed = fixedBandLabel(key))
        return *fixed;
    return std::string(key);
}

std::optional<std::string> fixedBandLabel(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kFixed{{
        {"p1", "P1"},
        {"p2", "P2"},
        {"avg_rfd", "Avg RFD"},
        {"braking_rfd", "Braking RFD"},
        {"decel_rfd", "Decel RFD"},
        {"eccentric_rfd", "Eccentric RFD"},
        {"propulsive_rfd", "Propulsive RFD"},
        {"avg_landing_rfd", "Avg Landing RFD"},
        {"landing_rfd_20ms", "Landing RFD 0\u201320ms"},
        {"landing_rfd_40ms", "Landing RFD 0\u201340ms"},
        {"landing_rfd_60ms", "Landing RFD 0\u201360ms"},
        {"landing_rfd_80ms", "Landing RFD 0\u201380ms"},
    }};
    for (const auto& [k, label] : kFixed) {
        if (k == key)
            return std::string(label);
    }
    return std::nullopt;
}

bool isRfdBandKey(std::string_view key) {
    // The ten windows close the key list, after the seven phase and sub-phase keys.
    const auto found = std::find_if(phaseKeyColors.begin(), phaseKeyColors.end(),
                                    [key](const auto& entry) { return entry.first == key; });
    // Position decides, not the name: avg_rfd at index 7 is the first window and landing at index
    // 6 the last phase. Inserting a phase key into the table means raising the 7.
    return found != phaseKeyColors.end() && found - phaseKeyColors.begin() >= 7;
}

std::vector<std::string> jumpMainPhaseKeys(JumpType type) {
    return keysOf(type, true, false);
}

std::vector<std::string> jumpOverlayBandKeys(JumpType type) {
    return keysOf(type, false, true);
}

std::vector<std::string> jumpAvailableBandKeys(JumpType type) {
    return keysOf(type, true, true);
}

}  // namespace vg
