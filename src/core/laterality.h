#pragma once

#include <optional>
#include <string>

namespace vg {

// The side of a one-sided metric; a metric without a side has no laterality.
enum class Laterality { left, right };

std::string name(Laterality laterality);  // "left", "right"

// Case-insensitive "left"/"right"; anything else, and an absent text, give no laterality.
std::optional<Laterality> lateralityFromJsonString(const std::optional<std::string>& text);

}  // namespace vg
