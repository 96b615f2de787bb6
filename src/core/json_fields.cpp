/*
 * Turns JSON members into C++ values under strict type checks, with a TypeError for whatever does
 * not fit. The require functions for members look them up through requireMember, which throws when
 * there is none; the optional ones first go through findPresentMember and answer a missing or null
 * member with an empty value or the fallback. requireRealList and requireRealColumn take a whole
 * array or object and convert its entries through toReal. No state is kept between calls.
 */
#include "core/json_fields.h"

#include <limits>

#include "core/errors.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// Room for the text and its two quotation marks is reserved up front. The text is not escaped, so
// a quotation mark inside it appears as it is.
std::string quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result.append("\"").append(text).append("\"");
    return result;
}

// Being noreturn lets a function such as requireInteger end on this call without a return value.
[[noreturn]] void throwWrongType(std::string_view where, std::string_view member,
                                 std::string_view expected, const Json& found) {
    throw TypeError(std::string(where) + ": " + quoted(member) + " must be " +
                    std::string(expected) + ", not " + std::string(jsonTypeName(found)));
}

[[noreturn]] void throwMissing(std::string_view where, std::string_view member) {
    throw TypeError(std::string(where) + ": " + quoted(member) + " is missing");
}

// The member's value, or nullptr when it is missing.
const Json* findMember(const Json& object, std::string_view member) {
    // On a value that is not an object, find gives end, so such a value looks like an object
    // without the member. A caller that must tell the two apart has to run requireObject first.
    const auto it = object.find(member);
    return it == object.end() ? nullptr : &*it;
}

// A null member is returned like any other value; the type check of the caller then refuses it
// with "not null" in the message.
const Json& requireMember(const Json& object, std::string_view member, std::string_view where) {
    const Json* value = findMember(object, member);
    if (value == nullptr)
        throwMissing(where, member);
    return *value;
}

// The member's value, or nullptr when it is missing or null.
const Json* findPresentMember(const Json& object, std::string_view member) {
    const Json* value = findMember(object, member);
    return value != nullptr && !value->is_null() ? value : nullptr;
}

// The index serves the message only. Callers pass the number of values read so far, so the first
// entry is entry 0.
double toReal(const Json& value, std::string_view what, std::size_t index) {
    if (!value.is_number()) {
        throw TypeError(std::string(what) + ": entry " + std::to_string(index) +
                        " must be a number, not " + std::string(jsonTypeName(value)));
    }
    // Integers convert too, but beyond 2^53 a double can no longer hold each of them exactly.
    return value.get<double>();
}

}  // namespace

// The names carry their article because callers put them straight after "not". They are string
// literals, so the returned view stays valid.
std::string_view jsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        // The parser stores non-negative integers as unsigned and negative ones as signed; for a
        // message both are the same kind.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a real number";
        case Json::value_t::binary:
            return "binary data";
        case Json::value_t::discarded:
            return "a discarded value";
    }
    return "an unknown value";
}

// Returns the argument itself, so the reference must not be kept after the value passed in is
// gone, as with a temporary.
const Json& requireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) {
        throw TypeError(std::string(what) + " must be an object, not " +
                        std::string(jsonTypeName(value)));
    }
    return value;
}

const Json& requireObjectMember(const Json& object, std::string_view member,
                                std::string_view where) {
    const Json& value = requireMember(object, member, where);
    if (!value.is_object())
        throwWrongType(where, member, "an object", value);
    return value;
}

std::string requireString(const Json& object, std::string_view member, std::string_view where) {
    const Json& value = requireMember(object, member, where);
    if (!value.is_string())
        throwWrongType(where, member, "a string", value);
    return value.get<std::string>();
}

std::optional<std::string> optionalString(const Json& object, std::string_view member,
                                          std::string_view where) {
    const Json* value = findPresentMember(object, member);
    if (value == nullptr)
        return std::nullopt;
    if (!value->is_string())
        throwWrongType(where, member, "a string", *value);
    return value->get<std::string>();
}

std::int64_t requireInteger(const Json& object, std::string_view member, std::string_view where) {
    const Json& value = requireMember(object, member, where);
    // is_number_integer is true for unsigned values as well, so both tests are needed to single
    // out the signed ones, which fit without a range check.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        // The limit is compared as unsigned, so nothing is narrowed before it is known to fit:
        // 9223372036854775807 is accepted, 9223372036854775808 is not.
        if (unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(unsignedValue);
        // The type name would make this read "not an integer", so the message shows the number
        // itself.
        throw TypeError(std::string(where) + ": " + quoted(member) +
                        " must be a 64-bit integer, not " + value.dump());
    }
    throwWrongType(where, member, "an integer", value);
}

std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view member,
                                            std::string_view where) {
    // Tests for presence only; requireInteger looks the member up again, which keeps the range
    // check in one place.
    if (findPresentMember(object, member) == nullptr)
        return std::nullopt;
    return requireInteger(object, member, where);
}

double requireReal(const Json& object, std::string_view member, std::string_view where) {
    const Json& value = requireMember(object, member, where);
    if (!value.is_number())
        throwWrongType(where, member, "a number", value);
    return value.get<double>();
}

std::optional<double> optionalReal(const Json& object, std::string_view member,
                                   std::string_view where) {
    const Json* value = findPresentMember(object, member);
    if (value == nullptr)
        return std::nullopt;
    if (!value->is_number())
        throwWrongType(where, member, "a number", *value);
    return value->get<double>();
}

// The fallback covers missing and null only. A 0, a 1 or the string "true" is refused, not
// converted.
bool optionalBool(const Json& object, std::string_view member, std::string_view where,
                  bool fallback) {
    const Json* value = findPresentMember(object, member);
    if (value == nullptr)
        return fallback;
    if (!value->is_boolean())
        throwWrongType(where, member, "a boolean", *value);
    return value->get<bool>();
}

std::vector<std::string> optionalStringList(const Json& object, std::string_view member,
                                            std::string_view where) {
    const Json* value = findPresentMember(object, member);
    if (value == nullptr)
        return {};
    if (!value->is_array())
        throwWrongType(where, member, "an array of strings", *value);
    std::vector<std::string> texts;
    texts.reserve(value->size());
    for (const Json& entry : *value) {
        // Reports the type of the offending entry, not of the array: ["a", 5] gives "must be an
        // array of strings, not an integer".
        if (!entry.is_string())
            throwWrongType(where, member, "an array of strings", entry);
        texts.push_back(entry.get<std::string>());
    }
    return texts;
}

std::vector<double> requireRealList(const Json& array, std::string_view what) {
    if (!array.is_array()) {
        throw TypeError(std::string(what) + " must be an array of numbers, not " +
                        std::string(jsonTypeName(array)));
    }
    std::vector<double> values;
    values.reserve(array.size());
    // The size is read before the new value is added, so it equals the position of the entry: a
    // bad third entry is reported as entry 2.
    for (const Json& entry : array)
        values.push_back(toReal(entry, what, values.size()));
    return values;
}

std::vector<double> requireRealColumn(const Json& object, std::string_view what) {
    if (!object.is_object()) {
        throw TypeError(std::string(what) + " must be an object of numbers, not " +
                        std::string(jsonTypeName(object)));
    }
    std::vector<double> values;
    values.reserve(object.size());
    // Member names are neither sorted by nor checked: {"7": 1.5, "3": 2} gives 1.5 and 2. The
    // entry number in an error is likewise the position, not the name.
    for (const auto& [index, entry] : object.items())
        values.push_back(toReal(entry, what, values.size()));
    return values;
}

}  // namespace vg
