#include "core/jump_sync_option.h"

#include "core/enum_texts.h"

namespace vg {
namespace {

constexpr auto kJumpSyncOptionNames = enumTexts<JumpSyncOption>({
    {JumpSyncOption::jumpStart, "jumpStart"},
    {JumpSyncOption::takeoff, "takeoff"},
    {JumpSyncOption::peakForce, "peakForce"},
    {JumpSyncOption::landing, "landing"},
});
static_assert(kJumpSyncOptionNames.coversEnumerators());

}  // namespace

std::string name(JumpSyncOption option) {
    return kJumpSyncOptionNames.string(option);
}

std::optional<JumpSyncOption> jumpSyncOptionFromName(std::string_view text) {
    return kJumpSyncOptionNames.find(text);
}

}  // namespace vg
