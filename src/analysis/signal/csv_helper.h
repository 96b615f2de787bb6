#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/signal/data_frame.h"

namespace vg {

// Reads the raw-force CSV of a recording back into a frame for re-analysis.
class CSVHelper {
  public:
    // The bytes of a raw-force CSV: a header row, then per sample the plate-1 force and, in a
    // two-plate file, a comma and the plate-2 force (LF or CR LF line ends; blank lines are
    // skipped). The first 0.3 s of samples (0.3 × sampleRate, rounded) of every plate are set
    // to 0, and the frame is built at sampleRate. Throws FormatError when the bytes are not
    // UTF-8, a used field is not a number, there is no data row, a row lacks the plate-2
    // field that the first data row has ("fp1.size != fp2 size"), or the file is shorter than
    // the blanked start; ArgumentError when sampleRate is not a positive number.
    static DataFrame loadDataFromUint8List(std::span<const std::uint8_t> bytes, double sampleRate);
    static DataFrame loadDataFromUint8List(std::string_view bytes, double sampleRate);
};

}  // namespace vg
