#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/device_type.h"
#include "core/force_sample.h"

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
    // The forces of a recording without a time column: the header "fp1" for a plate or
    // "cha1" for any other device, plus ",fp2" / ",cha2" when `channelCount` is 2; then one
    // line per sample with the channel-1 force and, when the sample has one, "," and the
    // channel-2 force, each with 4 decimals (formatFixed: NaN and infinities spelled out).
    static std::string exportForceDataToCsv(int channelCount, DeviceType deviceType,
                                            std::span<const ForceSample> samples);
    static std::string exportForceDataToCsv(int channelCount, DeviceType deviceType,
                                            const ForceColumns& columns);

  private:
    static std::string forceHeader(int channelCount, DeviceType deviceType);
};

}  // namespace vg
