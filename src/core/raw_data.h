#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vg {

// The force series of one result: time (s), plate 1 (or the single channel), the optional
// plate 2 and the total force (N), at one sample rate. `fp1` decides the number of samples;
// every other series holds at least that many values, which every constructor and reader
// checks, so code may index any series by fp1's positions. Immutable after construction.
class RawData {
  public:
    // time[i] = i / sampleRate. Throws ArgumentError when fp2 or totalForce is shorter than
    // fp1.
    RawData(std::vector<double> fp1, std::optional<std::vector<double>> fp2,
            std::vector<double> totalForce, double sampleRate);

    // Every series given (downsampled copies, the live and golf analyses). Throws
    // ArgumentError when time, fp2 or totalForce is shorter than fp1.
    static RawData withTime(double sampleRate, std::vector<double> time, std::vector<double> fp1,
                            std::optional<std::vector<double>> fp2, std::vector<double> totalForce);

    // Sample rate 0, empty series, no plate 2.
    static RawData empty();

    // The "plot_data" member of a jump result: "fp1", "fp2", "total_force" and "time", each
    // an array of numbers, or, when "fp1" is an object, each an object whose member values
    // are the series (the column form of older records, where "time" is required). Missing or
    // null members: fp1 empty, fp2 absent, total = fp1 (+ fp2), time = i / sampleRate. Time is
    // shifted to start at 0. A member of the wrong JSON type throws TypeError; a series
    // shorter than fp1 throws FormatError.
    static RawData fromJson(const nlohmann::ordered_json& map, double sampleRate);

    // Reads the raw-force CSV form (CR LF or LF line ends). The header line is dropped; field
    // 0 of each row is plate 1 and, when the first row has two fields, field 1 is plate 2.
    // A field that is not a number reads as 0 ("NaN", "Infinity", "-Infinity" are numbers).
    // Throws FormatError "No rows found in .csv" without data rows and "fp1.size != fp2 size"
    // when a later row lacks the plate-2 field. Synchronous: callers that fetch the text run
    // it where they await the fetch.
    static RawData fromCsv(std::string_view text, double sampleRate);

    // The raw-force CSV form as UTF-8 bytes: header "fp1" or "fp1,fp2", one row per sample
    // (one channel: plate 1 with 2 decimals; two channels: plate 1 with 4, plate 2 with 2),
    // rows joined by CR LF without a final line end.
    std::string toCsvBytes() const;

    double sampleRate() const { return sampleRate_; }
    const std::vector<double>& time() const { return time_; }
    const std::vector<double>& fp1() const { return fp1_; }
    const std::optional<std::vector<double>>& fp2() const { return fp2_; }
    const std::vector<double>& totalForce() const { return totalForce_; }
    std::size_t sampleCount() const { return fp1_.size(); }

  private:
    RawData() = default;

    double sampleRate_ = 0;
    std::vector<double> time_;
    std::vector<double> fp1_;
    std::optional<std::vector<double>> fp2_;
    std::vector<double> totalForce_;
};

}  // namespace vg
