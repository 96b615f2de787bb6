/*
 * Turns a synthetic recording into CSV bytes by way of RawData, passing an empty second plate as
 * no value at all.
 */
#include "support/raw_force_csv.h"

#include <optional>
#include <vector>

#include "core/raw_data.h"

namespace vg::test {

std::string csvOf(const synthetic::SyntheticRecording& recording) {
    std::optional<std::vector<double>> plate2;
    if (!recording.fp2.empty())
        plate2 = recording.fp2;
    return RawData(recording.fp1, plate2, recording.total, recording.sampleRate).toCsvBytes();
}

}  // namespace vg::test
