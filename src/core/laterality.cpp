#include "core/laterality.h"

#include "core/text.h"

namespace vg {

std::string name(Laterality laterality) {
    return laterality == Laterality::left ? "left" : "right";
}

std::optional<Laterality> lateralityFromJsonString(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    const std::string lower = toLowerAscii(*text);
    if (lower == "left")
        return Laterality::left;
    if (lower == "right")
        return Laterality::right;
    return std::nullopt;
}

}  // namespace vg
