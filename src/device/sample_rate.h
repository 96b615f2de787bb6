#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "device/adc_type.h"

namespace vg {

// One rate step named for both ADC chips: the same request gives a different concrete rate
// on an ADS1220 than on a CS5530.
enum class BaseRate {
    ADS1220_20HZ_CS5530_30HZ,
    ADS1220_50HZ_CS5530_60HZ,
    ADS1220_150HZ_CS5530_120HZ,
    ADS1220_1000HZ_CS5530_960HZ,
};

std::string name(BaseRate rate);      // member name
std::string toString(BaseRate rate);  // "BaseRate.ADS1220_150HZ_CS5530_120HZ"

// The concrete rates the two chips run at. Labels are the nominal rates; the ADS1220 runs
// its 50, 150 and 1000 Hz settings at 88.77, 173.09 and 988.4 samples per second, and those
// true rates are what time stamps and analyses use. Rate codes are per chip (3 is 150 Hz on
// an ADS1220 but 30 Hz on a CS5530).
enum class AdcSampleRate {
    SAMPLERATE_20HZ_ADS1220,
    SAMPLERATE_50HZ_ADS1220,
    SAMPLERATE_150HZ_ADS1220,
    SAMPLERATE_30HZ_CS5530,
    SAMPLERATE_60HZ_CS5530,
    SAMPLERATE_120HZ_CS5530,
    SAMPLERATE_240HZ_CS5530,
    SAMPLERATE_480HZ_CS5530,
    SAMPLERATE_960HZ_CS5530,
    SAMPLERATE_1000HZ_ADS1220,
};

std::string label(AdcSampleRate rate);           // "150 Hz"
std::string toString(AdcSampleRate rate);        // the label
double actualFs(AdcSampleRate rate);             // true samples per second
std::uint8_t sampleRateCmd(AdcSampleRate rate);  // the device's rate code
// The rate a chip runs at for a rate code, as the devices read their rate command; none for
// a code the chip does not know.
std::optional<AdcSampleRate> adcSampleRateFromCmd(ADCType chip, std::uint8_t code);

// A sample-rate request: a rate step plus the chip of the device it is meant for.
class SampleRate {
  public:
    constexpr SampleRate(BaseRate baseRate, ADCType adcType)
        : baseRate_(baseRate), adcType_(adcType) {}

    BaseRate baseRate() const { return baseRate_; }
    ADCType adcType() const { return adcType_; }

    // The concrete rate the request resolves to on its chip.
    AdcSampleRate getCorrespondingRate() const;
    double actualFs() const { return vg::actualFs(getCorrespondingRate()); }
    // The three bytes of the rate command: 1, the rate code, 0.
    std::array<std::uint8_t, 3> toCmdIntList() const;
    std::string toString() const { return label(getCorrespondingRate()); }

    friend bool operator==(const SampleRate&, const SampleRate&) = default;

  private:
    BaseRate baseRate_;
    ADCType adcType_;
};

}  // namespace vg
