#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vg {

// Typed reading of JSON members from documents and records that come from files and the
// cloud. A present member of the wrong JSON type is a TypeError whose message names the
// place (`where`, such as `metric "jump_height"`) and the member; nothing is repaired.
// Optional members treat null like a missing member.

// "string", "integer", "real number", "boolean", "null", "array", "object", …
std::string_view jsonTypeName(const nlohmann::ordered_json& value);

// The value itself when it is an object; a TypeError naming `what` otherwise.
const nlohmann::ordered_json& requireObject(const nlohmann::ordered_json& value,
                                            std::string_view what);

// A required member that must be an object.
const nlohmann::ordered_json& requireObjectMember(const nlohmann::ordered_json& object,
                                                  std::string_view member, std::string_view where);

std::string requireString(const nlohmann::ordered_json& object, std::string_view member,
                          std::string_view where);
std::optional<std::string> optionalString(const nlohmann::ordered_json& object,
                                          std::string_view member, std::string_view where);

// A JSON integer (a number written without fraction or exponent) that fits 64 bits.
std::int64_t requireInteger(const nlohmann::ordered_json& object, std::string_view member,
                            std::string_view where);

// An integer member that may be missing or null.
std::optional<std::int64_t> optionalInteger(const nlohmann::ordered_json& object,
                                            std::string_view member, std::string_view where);

// A number member (integer or real) as a double.
double requireReal(const nlohmann::ordered_json& object, std::string_view member,
                   std::string_view where);
std::optional<double> optionalReal(const nlohmann::ordered_json& object, std::string_view member,
                                   std::string_view where);

bool optionalBool(const nlohmann::ordered_json& object, std::string_view member,
                  std::string_view where, bool fallback);

// An array of strings; empty when the member is missing or null.
std::vector<std::string> optionalStringList(const nlohmann::ordered_json& object,
                                            std::string_view member, std::string_view where);

// The numbers of an array (integers and reals alike) as doubles; `what` names the array.
std::vector<double> requireRealList(const nlohmann::ordered_json& array, std::string_view what);

// The member values of an object, in member order, as doubles (the column form of older
// records, whose member names are row indexes).
std::vector<double> requireRealColumn(const nlohmann::ordered_json& object, std::string_view what);

}  // namespace vg
