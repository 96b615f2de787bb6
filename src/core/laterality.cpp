/*
 * Converts a side to its text and back through one constant table, so both directions share the
 * same spellings; an absent text gives no side before any lookup.
 */
#include "core/laterality.h"

#include "core/enum_texts.h"

namespace vg {
namespace {

constexpr auto kLateralityNames = enumTexts<Laterality>({
    {Laterality::left, "left"},
    {Laterality::right, "right"},
});
static_assert(kLateralityNames.coversEnumerators());

}  // namespace

std::string name(Laterality laterality) {
    return kLateralityNames.string(laterality);
}

std::optional<Laterality> lateralityFromJsonString(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    return kLateralityNames.findIgnoringCase(*text);
}

}  // namespace vg
