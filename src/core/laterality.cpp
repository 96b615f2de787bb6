#include "core/laterality.h"

#include "core/enum_texts.h"

namespace vg {
namespace {

constexpr auto kNames = enumTexts<Laterality>({
    {Laterality::left, "left"},
    {Laterality::right, "right"},
});
static_assert(kNames.coversEnumerators());

}  // namespace

std::string name(Laterality laterality) {
    return kNames.string(laterality);
}

std::optional<Laterality> lateralityFromJsonString(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    return kNames.findIgnoringCase(*text);
}

}  // namespace vg
