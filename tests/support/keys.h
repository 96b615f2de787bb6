#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

// The keys of a JSON object or of a list of keyed records, in their order: what tests compare
// when they check which members a stored form or a table holds.
namespace vg::test {

// The members of a JSON object (json or ordered_json); an empty list for anything else.
template <typename Json>
requires nlohmann::detail::is_basic_json<Json>::value std::vector<std::string> keysOf(
    const Json& object) {
    std::vector<std::string> keys;
    if (!object.is_object())
        return keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// The `key` of every record of a range (Metric, PlotAnnotation, MetricGroup, …), given as
// records or pointers to them, or the first of every pair of a keyed map (DefinitionMap).
template <typename Range>
requires(!nlohmann::detail::is_basic_json<Range>::value) std::vector<std::string> keysOf(
    const Range& records) {
    std::vector<std::string> keys;
    for (const auto& record : records) {
        using Record = std::remove_cvref_t<decltype(record)>;
        if constexpr (std::is_pointer_v<Record>)
            keys.push_back(record->key);
        else if constexpr (requires { record.first; })
            keys.push_back(record.first);
        else
            keys.push_back(record.key);
    }
    return keys;
}

}  // namespace vg::test
