/*
 * Renders force samples as CSV text, either as one or two force columns or as eight load cell
 * columns. Each export writes a header, reserves space by an estimated line length and appends one
 * line per sample. The timed exports put a time cell in front, and its header and cells must
 * follow the same format so that the columns line up. UTC cells are computed from the recording's
 * start plus the sample's offset.
 */
#include "core/csv_export_utils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/number_format.h"

namespace vg {

namespace {

constexpr int kForceDecimals = CsvExportUtils::forceDecimals;
constexpr int kCsvSecondsDecimals = 5;
constexpr const char* kCopCsvHeader = "fp1_bl,fp1_br,fp1_fr,fp1_fl,fp2_bl,fp2_br,fp2_fr,fp2_fl";

// The header cell of the time column followed by ",", or nothing without one.
std::string csvTimeHeader(RawDataTimestampFormat format) {
    switch (format) {
        case RawDataTimestampFormat::utc:
            return "UTC,";
        case RawDataTimestampFormat::milliseconds:
            return "seconds,";
        case RawDataTimestampFormat::none:
            break;
    }
    return {};
}

void appendCsvTimeCell(std::string& text, RawDataTimestampFormat format, Date start,
                       const ForceSample& sample) {
    // A sample without a time counts as 0 s, so its UTC cell shows the start itself.
    const double seconds = sample.sampleTimeSec().value_or(0.0);
    switch (format) {
        case RawDataTimestampFormat::utc:
            text += CsvExportUtils::utcCell(start, seconds);
            text += ',';
            return;
        case RawDataTimestampFormat::milliseconds:
            // The cell holds seconds with five decimals, in line with the header cell "seconds".
            text += formatFixed(seconds, kCsvSecondsDecimals);
            text += ',';
            return;
        case RawDataTimestampFormat::none:
            return;
    }
}

std::optional<double> csvCha2Newtons(const ForceSample& sample) {
    const auto& cha2 = sample.forceChan2();
    return cha2 ? std::optional<double>(cha2->newtons()) : std::nullopt;
}

// The second cell depends on the value alone, not on the header's channel count: without one, the
// line ends after the first number with no comma.
void appendForceLine(std::string& text, double cha1, const std::optional<double>& cha2) {
    text += formatFixed(cha1, kForceDecimals);
    if (cha2) {
        text += ',';
        text += formatFixed(*cha2, kForceDecimals);
    }
    text += '\n';
}

}  // namespace

ForceColumns ForceColumns::of(std::span<const ForceSample> samples) {
    ForceColumns columns;
    columns.cha1.reserve(samples.size());
    columns.cha2.reserve(samples.size());
    for (const ForceSample& sample : samples) {
        columns.cha1.push_back(sample.forceChan1().newtons());
        const auto& cha2 = sample.forceChan2();
        // An absent second channel is stored as an empty entry, which keeps both columns the same
        // length and index i on the same sample.
        columns.cha2.push_back(cha2 ? std::optional<double>(cha2->newtons()) : std::nullopt);
    }
    return columns;
}

std::string CsvExportUtils::forceHeader(int channelCount, DeviceType deviceType) {
    const bool plate = deviceType == DeviceType::plate;
    std::string header = plate ? "fp1" : "cha1";
    // Only a count of exactly 2 adds the second column; any other count gives a header with one.
    if (channelCount == 2)
        header += plate ? ",fp2" : ",cha2";
    header += '\n';
    return header;
}

std::string CsvExportUtils::exportForceDataToCsv(int channelCount, DeviceType deviceType,
                                                 std::span<const ForceSample> samples) {
    std::string text = forceHeader(channelCount, deviceType);
    // A line is at most two numbers of about ten characters.
    text.reserve(text.size() + samples.size() * 24);
    for (const ForceSample& sample : samples) {
        const auto& cha2 = sample.forceChan2();
        appendForceLine(text, sample.forceChan1().newtons(),
                        cha2 ? std::optional<double>(cha2->newtons()) : std::nullopt);
    }
    return text;
}

std::string CsvExportUtils::exportForceDataToCsv(int channelCount, DeviceType deviceType,
                                                 const ForceColumns& columns) {
    std::string text = forceHeader(channelCount, deviceType);
    text.reserve(text.size() + columns.size() * 24);
    // The first column sets the number of lines. A shorter second column reads as absent past its
    // end, so it is never indexed out of range.
    for (std::size_t i = 0; i < columns.cha1.size(); ++i)
        appendForceLine(text, columns.cha1[i],
                        i < columns.cha2.size() ? columns.cha2[i] : std::nullopt);
    return text;
}

std::string CsvExportUtils::exportForceDataToCsv(int channelCount, DeviceType deviceType,
                                                 std::span<const ForceSample> samples, Date start,
                                                 RawDataTimestampFormat timestampFormat) {
    std::string text = csvTimeHeader(timestampFormat) + forceHeader(channelCount, deviceType);
    // 24 characters for the forces as above, and up to 28 for a UTC cell with a four-digit year
    // and its comma, make 52. The reserve is only an estimate; a longer line just makes the string
    // grow.
    text.reserve(text.size() + samples.size() * 56);
    for (const ForceSample& sample : samples) {
        appendCsvTimeCell(text, timestampFormat, start, sample);
        appendForceLine(text, sample.forceChan1().newtons(), csvCha2Newtons(sample));
    }
    return text;
}

std::string CsvExportUtils::exportCopDataToCsv(std::span<const ForceSample> samples, Date start,
                                               RawDataTimestampFormat timestampFormat) {
    std::string text = csvTimeHeader(timestampFormat) + kCopCsvHeader + '\n';
    text.reserve(text.size() + samples.size() * 112);
    for (const ForceSample& sample : samples) {
        appendCsvTimeCell(text, timestampFormat, start, sample);
        const auto& cells = sample.loadCellValues();
        // Runs to the capacity rather than the sample's own cell count, so each line has as many
        // cells as the header has names.
        for (std::size_t j = 0; j < LoadCells::capacity; ++j) {
            if (j > 0)
                text += ',';
            // A sample without cells, or with fewer than eight, reads 0 for the missing ones.
            text += (cells && j < cells->size()) ? formatFixed((*cells)[j], kForceDecimals)
                                                 : std::string("0.0000");
        }
        text += '\n';
    }
    return text;
}

std::string CsvExportUtils::utcCell(Date start, double sampleTimeSec) {
    using namespace std::chrono;
    // The start is cut down to whole microseconds first, so the sum below is exact integer
    // arithmetic.
    const auto startMicros = floor<microseconds>(start);
    // llround rounds halves away from zero; a time far outside any recording is clamped
    // rather than overflowing.
    const double offset = std::clamp(sampleTimeSec * 1e6, -9.0e15, 9.0e15);
    // An offset of 0.0123456 s is 12345.6 µs and rounds to 12346. NaN passes through the clamp and
    // is replaced by 0 here, because llround has no defined result for it; infinities have already
    // been clamped to finite limits.
    return utcText(startMicros + microseconds(std::isfinite(offset) ? std::llround(offset) : 0));
}

std::string CsvExportUtils::utcText(std::chrono::sys_time<std::chrono::microseconds> moment) {
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day is not negative even before the epoch: one
    // microsecond before it is 23:59:59.999999 of the previous day.
    const sys_days day = floor<days>(moment);
    const year_month_day ymd{day};
    const hh_mm_ss<microseconds> clock{moment - day};
    const long long micros = clock.subseconds().count();

    char buffer[64];
    const int y = static_cast<int>(ymd.year());
    int length = 0;
    // Years outside 0 to 9999 get a sign and six digits: 12000 becomes "+012000" and -5 becomes
    // "-000005".
    if (y >= 0 && y <= 9999)
        length = std::snprintf(buffer, sizeof buffer, "%04d", y);
    else
        length = std::snprintf(buffer, sizeof buffer, "%c%06d", y < 0 ? '-' : '+', std::abs(y));
    // The division cuts off rather than rounds, since the remaining digits may follow: 12346 µs
    // gives ".012" here.
    length += std::snprintf(
        buffer + length, sizeof buffer - length, "-%02u-%02uT%02d:%02d:%02lld.%03lld",
        static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<long long>(clock.seconds().count()), micros / 1000);
    // The last three digits appear only when they are not all zero: 12346 µs ends as ".012346Z",
    // 12000 µs as ".012Z". Cells of one column can therefore differ in length.
    if (micros % 1000 != 0)
        length += std::snprintf(buffer + length, sizeof buffer - length, "%03lld", micros % 1000);
    // length adds up what each snprintf reported. The longest text, with a signed year, is 29
    // characters, so it fits the buffer uncut and length matches its contents.
    std::string cell(buffer, static_cast<std::size_t>(length));
    cell += 'Z';
    return cell;
}

}  // namespace vg
