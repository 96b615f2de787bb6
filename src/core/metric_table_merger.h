#pragma once

#include <nlohmann/json.hpp>

namespace vg {

// Merges a translated metric-definition document over the English one: the result keeps the
// baseline's structure and order, and the override replaces single fields of the entries it
// translates ("name", "explanation", …). Entries only in the override are not taken over.
// The merge is one level deep inside an entry: a list or map field is replaced as a whole.
struct MetricTableMerger {
    // Throws TypeError when a baseline group or metric entry is not a map, an override
    // "groups" or "metrics" section is not a map, or a "translations" value is not a text.
    static nlohmann::ordered_json mergeTranslations(const nlohmann::ordered_json& baseline,
                                                    const nlohmann::ordered_json& override);
};

}  // namespace vg
