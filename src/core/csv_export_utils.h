#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/device_type.h"
#include "core/force_sample.h"
#include "core/shared_enums.h"

namespace vg {

// The two force channels of a recording, one entry per sample in logging order; a sample
// without a channel-2 force has none there. A copy this small can be taken on the UI thread
// and handed to a worker that builds the file.
struct ForceColumns {
    std::vector<double> cha1;
    std::vector<std::optional<double>> cha2;

    static ForceColumns of(std::span<const ForceSample> samples);
    std::size_t size() const { return cha1.size(); }
};

// Builds the CSV files the user takes away: plain ASCII, fields split by ",", every line
// (the header too) ended by a single "\n", no quoting. Stateless.
class CsvExportUtils {
  public:
    // The decimals every force is written with.
    static constexpr int forceDecimals = 4;

    // The forces of a recording without a time column: the header "fp1" for a plate or
    // "cha1" for any other device, plus ",fp2" / ",cha2" when `channelCount` is 2; then one
    // line per sample with the channel-1 force and, when the sample has one, "," and the
    // channel-2 force, each with 4 decimals (formatFixed: NaN and infinities spelled out).
    static std::string exportForceDataToCsv(int channelCount, DeviceType deviceType,
                                            std::span<const ForceSample> samples);
    static std::string exportForceDataToCsv(int channelCount, DeviceType deviceType,
                                            const ForceColumns& columns);

    // The same file with an optional first column of time stamps: `milliseconds` writes
    // "seconds" and each sample's time in seconds with 5 decimals (an absent time counts as
    // 0), `utc` writes "UTC" and the sample's moment (`start` plus its time) in ISO-8601 UTC.
    static std::string exportForceDataToCsv(int channelCount, DeviceType deviceType,
                                            std::span<const ForceSample> samples, Date start,
                                            RawDataTimestampFormat timestampFormat);
    // The eight load cells of one or two plates ("fp1_bl" … "fp2_fl") with the same optional
    // time column; missing cells are written "0.0000".
    static std::string exportCopDataToCsv(std::span<const ForceSample> samples, Date start,
                                          RawDataTimestampFormat timestampFormat);

    // The UTC cell of a sample `sampleTimeSec` after `start`: the moment rounded to the
    // nearest microsecond (halves away from zero), as "YYYY-MM-DDTHH:MM:SS.mmm" with three
    // more digits when the microseconds are not zero, then "Z". Years outside 0..9999 are
    // written with a sign and six digits.
    static std::string utcCell(Date start, double sampleTimeSec);
    // The text of that cell for a moment to the microsecond.
    static std::string utcText(std::chrono::sys_time<std::chrono::microseconds> moment);

  private:
    static std::string forceHeader(int channelCount, DeviceType deviceType);
};

}  // namespace vg
