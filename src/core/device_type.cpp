/*
 * Converts device types to and from texts, serial numbers and indexes, and lists the analyses
 * offered for each type. Outgoing texts come from three constant tables that are checked while
 * compiling. The functions that read outside input use their own lists or a range check, and
 * answer notOurDevice instead of failing.
 */
#include "core/device_type.h"

#include <array>
#include <utility>

#include "core/enum_texts.h"
#include "core/text.h"

namespace vg {
namespace {

constexpr auto kDeviceTypeStoredTexts = enumTexts<DeviceType>({
    {DeviceType::groin, "GROIN_DEVICE"},
    {DeviceType::nordic, "NORDIC_DEVICE"},
    {DeviceType::cable, "CABLE_DEVICE"},
    {DeviceType::plate, "PLATE_DEVICE"},
    {DeviceType::bleHub, "BLE_HUB_DEVICE"},
    {DeviceType::notOurDevice, "NOT_OUT_DEVICE"},
});
// Row i must hold the member numbered i, so reordering the enum without reordering the rows stops
// the build.
static_assert(kDeviceTypeStoredTexts.coversEnumerators());

constexpr auto kDeviceTypeNames = enumTexts<DeviceType>({
    {DeviceType::groin, "groin"},
    {DeviceType::nordic, "nordic"},
    {DeviceType::cable, "cable"},
    {DeviceType::plate, "plate"},
    {DeviceType::bleHub, "bleHub"},
    {DeviceType::notOurDevice, "notOurDevice"},
});
static_assert(kDeviceTypeNames.coversEnumerators());

constexpr auto kDisplayNames = enumTexts<DeviceType>({
    {DeviceType::groin, "Adlox"},
    {DeviceType::nordic, "Harnex"},
    {DeviceType::cable, "Tenvo"},
    {DeviceType::plate, "Stadex"},
    {DeviceType::bleHub, "Wireless Module"},
    {DeviceType::notOurDevice, "Not our device"},
});
static_assert(kDisplayNames.coversEnumerators());

}  // namespace

std::string toJson(DeviceType type) {
    return kDeviceTypeStoredTexts.string(type);
}

std::string name(DeviceType type) {
    return kDeviceTypeNames.string(type);
}

std::string toString(DeviceType type) {
    return "DeviceType." + name(type);
}

std::string displayName(DeviceType type) {
    return kDisplayNames.string(type);
}

// Tries each text in turn, so "PL" gives plate while "Pl" matches nothing. notOurDevice needs no
// row: its stored text falls through to the final return and so still reads back correctly.
DeviceType deviceTypeFromString(std::string_view text) {
    using Texts = std::pair<DeviceType, std::vector<std::string_view>>;
    // Built once, on the first call, because the vectors of different lengths need run-time
    // storage.
    static const std::array<Texts, 5> accepted{{
        {DeviceType::cable, {"cable", "tenvo", "CABLE_DEVICE", "CABLE", "CB"}},
        {DeviceType::groin, {"groin", "adlox", "GROIN_DEVICE", "GROIN", "GR"}},
        {DeviceType::nordic, {"nordic", "harnex", "NORDIC_DEVICE", "NORDIC", "NO"}},
        {DeviceType::plate, {"plate", "stadex", "PLATE_DEVICE", "PLATE", "PL"}},
        {DeviceType::bleHub,
         {"bleHub", "bridge", "hub", "BLE_HUB_DEVICE", "BRIDGE", "BR", "VG BLE", "vg ble"}},
    }};
    for (const auto& [type, texts] : accepted) {
        for (std::string_view candidate : texts) {
            if (candidate == text)
                return type;
        }
    }
    return DeviceType::notOurDevice;
}

DeviceType deviceTypeFromSerialNumber(std::string_view serialNumber) {
    const std::string lower = toLowerAscii(serialNumber);
    using Rule = std::pair<std::string_view, DeviceType>;
    // Order decides when a name holds several words: "Plate Bridge" gives plate, since that word
    // is tried before "bridge".
    static constexpr std::array<Rule, 6> words{{{"groin", DeviceType::groin},
                                                {"nordic", DeviceType::nordic},
                                                {"cable", DeviceType::cable},
                                                {"plate", DeviceType::plate},
                                                {"bridge", DeviceType::bleHub},
                                                {"hub", DeviceType::bleHub}}};
    // The dash is part of the prefix, so "NO-12" is nordic but "notes" is not.
    static constexpr std::array<Rule, 5> prefixes{{{"gr-", DeviceType::groin},
                                                   {"no-", DeviceType::nordic},
                                                   {"cb-", DeviceType::cable},
                                                   {"pl-", DeviceType::plate},
                                                   {"br-", DeviceType::bleHub}}};
    // Words anywhere in the text win over prefixes: "PL-Hub-01" gives bleHub although it starts
    // with "pl-".
    for (const auto& [word, type] : words) {
        if (lower.find(word) != std::string::npos)
            return type;
    }
    for (const auto& [prefix, type] : prefixes) {
        if (lower.starts_with(prefix))
            return type;
    }
    return DeviceType::notOurDevice;
}

DeviceType deviceTypeFromInt(std::int64_t index) {
    // Checked before the cast, so the result is a declared member: 3 gives plate, while -1 and 6
    // give notOurDevice. This relies on notOurDevice staying the last enumerator.
    if (index < 0 || index > static_cast<std::int64_t>(DeviceType::notOurDevice)) {
        return DeviceType::notOurDevice;
    }
    return static_cast<DeviceType>(index);
}

std::vector<AnalysisType> getAllowedAnalysisTypes(DeviceType type) {
    // Without a default label, a compiler can warn when a new member has no case.
    switch (type) {
        case DeviceType::plate:
            return {AnalysisType::jump, AnalysisType::isometric, AnalysisType::pogo,
                    AnalysisType::centerOfPressure, AnalysisType::movement};
        case DeviceType::bleHub:
            // A hub gets an empty list, so callers must not assume a first element.
            return {};
        case DeviceType::groin:
        case DeviceType::nordic:
        case DeviceType::cable:
        case DeviceType::notOurDevice:
            return {AnalysisType::isometric};
    }
    // Reached only by a value cast from a number outside the enum.
    return {AnalysisType::isometric};
}

}  // namespace vg
