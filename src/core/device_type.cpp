#include "core/device_type.h"

#include <array>
#include <utility>

#include "core/text.h"

namespace vg {

std::string toJson(DeviceType type) {
    switch (type) {
        case DeviceType::groin:
            return "GROIN_DEVICE";
        case DeviceType::nordic:
            return "NORDIC_DEVICE";
        case DeviceType::cable:
            return "CABLE_DEVICE";
        case DeviceType::plate:
            return "PLATE_DEVICE";
        case DeviceType::bleHub:
            return "BLE_HUB_DEVICE";
        case DeviceType::notOurDevice:
            return "NOT_OUT_DEVICE";
    }
    return "NOT_OUT_DEVICE";
}

std::string name(DeviceType type) {
    switch (type) {
        case DeviceType::groin:
            return "groin";
        case DeviceType::nordic:
            return "nordic";
        case DeviceType::cable:
            return "cable";
        case DeviceType::plate:
            return "plate";
        case DeviceType::bleHub:
            return "bleHub";
        case DeviceType::notOurDevice:
            return "notOurDevice";
    }
    return "notOurDevice";
}

std::string toString(DeviceType type) {
    return "DeviceType." + name(type);
}

std::string displayName(DeviceType type) {
    switch (type) {
        case DeviceType::groin:
            return "Adlox";
        case DeviceType::nordic:
            return "Harnex";
        case DeviceType::cable:
            return "Tenvo";
        case DeviceType::plate:
            return "Stadex";
        case DeviceType::bleHub:
            return "Wireless Module";
        case DeviceType::notOurDevice:
            return "Not our device";
    }
    return "Not our device";
}

DeviceType deviceTypeFromString(std::string_view text) {
    using Texts = std::pair<DeviceType, std::vector<std::string_view>>;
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
    static constexpr std::array<Rule, 6> words{{{"groin", DeviceType::groin},
                                                {"nordic", DeviceType::nordic},
                                                {"cable", DeviceType::cable},
                                                {"plate", DeviceType::plate},
                                                {"bridge", DeviceType::bleHub},
                                                {"hub", DeviceType::bleHub}}};
    static constexpr std::array<Rule, 5> prefixes{{{"gr-", DeviceType::groin},
                                                   {"no-", DeviceType::nordic},
                                                   {"cb-", DeviceType::cable},
                                                   {"pl-", DeviceType::plate},
                                                   {"br-", DeviceType::bleHub}}};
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
    if (index < 0 || index > static_cast<std::int64_t>(DeviceType::notOurDevice)) {
        return DeviceType::notOurDevice;
    }
    return static_cast<DeviceType>(index);
}

std::vector<AnalysisType> getAllowedAnalysisTypes(DeviceType type) {
    switch (type) {
        case DeviceType::plate:
            return {AnalysisType::jump, AnalysisType::isometric, AnalysisType::pogo,
                    AnalysisType::centerOfPressure, AnalysisType::movement};
        case DeviceType::bleHub:
            return {};
        case DeviceType::groin:
        case DeviceType::nordic:
        case DeviceType::cable:
        case DeviceType::notOurDevice:
            return {AnalysisType::isometric};
    }
    return {AnalysisType::isometric};
}

}  // namespace vg
