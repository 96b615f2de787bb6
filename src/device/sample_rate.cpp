/*
 * Translates between sample rates, their labels, true frequencies and command codes. One table,
 * kRates, answers the lookups in both directions, and SampleRate first turns its base rate and
 * chip into one entry of it.
 */
#include "device/sample_rate.h"

namespace vg {
namespace {

// The label is nominal and actualFs is the rate to calculate with: "150 Hz" stands for 173.09. A
// code is unique only within one chip, so it means nothing without `chip`.
struct RateInfo {
    const char* label;
    double actualFs;
    std::uint8_t code;
    ADCType chip;
};

// Indexed by AdcSampleRate.
constexpr std::array<RateInfo, 10> kRates = {{
    {"20 Hz", 20.0, 0, ADCType::ADS1220},
    {"50 Hz", 88.77, 2, ADCType::ADS1220},
    {"150 Hz", 173.09, 3, ADCType::ADS1220},
    {"30 Hz", 30.0, 3, ADCType::CS5530},
    {"60 Hz", 60.0, 1, ADCType::CS5530},
    {"120 Hz", 120.0, 0, ADCType::CS5530},
    {"240 Hz", 240.0, 12, ADCType::CS5530},
    {"480 Hz", 480.0, 11, ADCType::CS5530},
    {"960 Hz", 960.0, 10, ADCType::CS5530},
    {"1000 Hz", 988.4, 6, ADCType::ADS1220},
}};

// The enumerator is the index, so a new rate needs its row at the same position in kRates.
const RateInfo& info(AdcSampleRate rate) {
    return kRates[static_cast<std::size_t>(rate)];
}

}  // namespace

std::string name(BaseRate rate) {
    switch (rate) {
        case BaseRate::ADS1220_20HZ_CS5530_30HZ:
            return "ADS1220_20HZ_CS5530_30HZ";
        case BaseRate::ADS1220_50HZ_CS5530_60HZ:
            return "ADS1220_50HZ_CS5530_60HZ";
        case BaseRate::ADS1220_150HZ_CS5530_120HZ:
            return "ADS1220_150HZ_CS5530_120HZ";
        case BaseRate::ADS1220_1000HZ_CS5530_960HZ:
            return "ADS1220_1000HZ_CS5530_960HZ";
    }
    // Reached only by a value outside the enumerators; getCorrespondingRate falls back to the same
    // base rate.
    return "ADS1220_1000HZ_CS5530_960HZ";
}

std::string toString(BaseRate rate) {
    return "BaseRate." + name(rate);
}

std::string label(AdcSampleRate rate) {
    return info(rate).label;
}

std::string toString(AdcSampleRate rate) {
    return label(rate);
}

double actualFs(AdcSampleRate rate) {
    return info(rate).actualFs;
}

std::uint8_t sampleRateCmd(AdcSampleRate rate) {
    return info(rate).code;
}

// Code 3 gives the 30 Hz rate for CS5530 but the 150 Hz rate for ADS1220; a code the chip does not
// have gives none.
std::optional<AdcSampleRate> adcSampleRateFromCmd(ADCType chip, std::uint8_t code) {
    for (std::size_t i = 0; i < kRates.size(); ++i) {
        if (kRates[i].chip == chip && kRates[i].code == code)
            return static_cast<AdcSampleRate>(i);
    }
    return std::nullopt;
}

AdcSampleRate SampleRate::getCorrespondingRate() const {
    const bool cs5530 = adcType_ == ADCType::CS5530;
    switch (baseRate_) {
        case BaseRate::ADS1220_20HZ_CS5530_30HZ:
            return cs5530 ? AdcSampleRate::SAMPLERATE_30HZ_CS5530
                          : AdcSampleRate::SAMPLERATE_20HZ_ADS1220;
        case BaseRate::ADS1220_50HZ_CS5530_60HZ:
            return cs5530 ? AdcSampleRate::SAMPLERATE_60HZ_CS5530
                          : AdcSampleRate::SAMPLERATE_50HZ_ADS1220;
        case BaseRate::ADS1220_150HZ_CS5530_120HZ:
            return cs5530 ? AdcSampleRate::SAMPLERATE_120HZ_CS5530
                          : AdcSampleRate::SAMPLERATE_150HZ_ADS1220;
        case BaseRate::ADS1220_1000HZ_CS5530_960HZ:
            break;
    }
    return cs5530 ? AdcSampleRate::SAMPLERATE_960HZ_CS5530
                  : AdcSampleRate::SAMPLERATE_1000HZ_ADS1220;
}

// Only the middle byte varies: 960 Hz on CS5530 gives {1, 10, 0}, and 1000 Hz on ADS1220 gives {1,
// 6, 0}.
std::array<std::uint8_t, 3> SampleRate::toCmdIntList() const {
    return {1, sampleRateCmd(getCorrespondingRate()), 0};
}

}  // namespace vg
