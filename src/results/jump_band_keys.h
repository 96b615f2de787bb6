#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/shared_enums.h"

namespace vg {

class CloudModelsLocalizations;

// The keys of the bands a single-jump graph can draw over its force–time curve: the main
// phases, the two halves of the propulsive phase and the rate-of-force-development windows.
// The selections of pickers and graphs are sets of these keys.
using PhaseKeySet = std::set<std::string>;

// Every band key in the order used wherever keys are listed, with the colour (opaque ARGB)
// that identifies it in pickers and colours its RFD band.
inline constexpr std::array<std::pair<std::string_view, std::uint32_t>, 17> phaseKeyColors{{
    {"unweighting", 0xFFA3903C},
    {"braking", 0xFFA13A3A},
    {"propulsive", 0xFF327846},
    {"p1", 0xFFC96F2C},
    {"p2", 0xFF7C3AED},
    {"flight", 0xFF285FA0},
    {"landing", 0xFF6B7280},
    {"avg_rfd", 0xFF2A9D8F},
    {"braking_rfd", 0xFF1F7A8C},
    {"decel_rfd", 0xFF4DB6AC},
    {"eccentric_rfd", 0xFF52B788},
    {"propulsive_rfd", 0xFF118A7E},
    {"avg_landing_rfd", 0xFF3F88C5},
    {"landing_rfd_20ms", 0xFF4A6FA5},
    {"landing_rfd_40ms", 0xFF5C5AA8},
    {"landing_rfd_60ms", 0xFF6E45AB},
    {"landing_rfd_80ms", 0xFF7B30AE},
}};

// The colour of a band key, none for a text that is no band key. Bands fall back to
// 0xFF2A9D8F, picker swatches to 0xFF808080.
std::optional<std::uint32_t> phaseKeyColor(std::string_view key);

// The label of a band key: the main phases from the models catalogue, "P1", "P2" and the RFD
// windows as fixed texts in every language; any other text (also "P1") comes back unchanged.
std::string jumpPhaseLabelFor(std::string_view key, const CloudModelsLocalizations& texts);

// The label of a key that reads the same in every language ("P1", "P2", the RFD windows);
// none for the main phases and for texts that are no band key.
std::optional<std::string> fixedBandLabel(std::string_view key);

// Whether the key is one of the ten RFD windows.
bool isRfdBandKey(std::string_view key);

// The main phases of a jump type, in key order: what the phases picker offers and the graph
// shows by default. None for cmrj.
std::vector<std::string> jumpMainPhaseKeys(JumpType type);
// The sub-phase and RFD keys of a jump type, in key order: what the event annotations picker
// offers besides the events. None for cmrj.
std::vector<std::string> jumpOverlayBandKeys(JumpType type);
// Main phases and overlay keys together, in key order.
std::vector<std::string> jumpAvailableBandKeys(JumpType type);

}  // namespace vg
