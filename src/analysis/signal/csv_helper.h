#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/signal/data_frame.h"
#include "core/csv_export_utils.h"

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

    // The frame loadDataFromUint8List reads from the raw-force CSV that
    // CsvExportUtils::exportForceDataToCsv writes of `columns`, bit for bit, without the text:
    // each force rounded to the file's decimals as it writes them, the same blanked start and
    // the same errors (a sample without the channel-2 force that the first sample has, no
    // samples, too few samples, a sample rate that is not a positive number).
    static DataFrame loadDataFromColumns(const ForceColumns& columns, double sampleRate);

  private:
    static void requireSampleRate(double sampleRate);
    // A force as the CSV holds it once read back.
    static double asWritten(double newtons);
    // Blanks the start and builds the frame.
    static DataFrame frameOf(std::vector<double> fp1, std::optional<std::vector<double>> fp2,
                             double sampleRate);
};

}  // namespace vg
