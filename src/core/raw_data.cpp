/*
 * Builds the force series of a result from vectors, a JSON map or CSV text, and writes them back
 * as CSV. Each way in settles fp1 first, since its length is the yardstick for the other series,
 * and derives the total or the time axis where none is given. Lengths are checked before any
 * series is indexed by fp1's positions. Caller mistakes raise ArgumentError, while stored data
 * that is too short raises FormatError.
 */
#include "core/raw_data.h"

#include <utility>

#include "core/csv_reader.h"
#include "core/errors.h"
#include "core/json_fields.h"
#include "core/number_format.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kLineEnd = "\r\n";

std::vector<double> timeAxis(std::size_t count, double sampleRate) {
    std::vector<double> time(count);
    for (std::size_t i = 0; i < count; ++i)
        time[i] = static_cast<double>(i) / sampleRate;
    return time;
}

// Reads fp2 at each position of fp1, so callers must have made sure that fp2 is at least as long.
// Extra values of fp2 are ignored.
std::vector<double> sumOf(const std::vector<double>& fp1, const std::vector<double>& fp2) {
    std::vector<double> total(fp1.size());
    for (std::size_t i = 0; i < fp1.size(); ++i)
        total[i] = fp1[i] + fp2[i];
    return total;
}

// The message for a series that cannot be indexed by fp1's positions, or nothing.
std::optional<std::string> shortSeries(std::string_view name, std::size_t size,
                                       std::size_t samples) {
    // A longer series passes, because code indexes only up to fp1's length.
    if (size >= samples)
        return std::nullopt;
    return "Raw data: " + std::string(name) + " has " + std::to_string(size) +
           " values, fewer than the " + std::to_string(samples) + " of fp1";
}

// The caller picks the exception type, so constructors and the JSON reader share one check and one
// message.
template <typename Error>
void requireLength(std::string_view name, std::size_t size, std::size_t samples) {
    if (auto message = shortSeries(name, size, samples))
        throw Error(*message);
}

// A member of the plot-data map as a series, or nothing when it is missing or null.
std::optional<std::vector<double>> seriesMember(const Json& map, std::string_view member,
                                                bool columnForm) {
    const auto it = map.find(member);
    if (it == map.end() || it->is_null())
        return std::nullopt;
    const std::string what = "Raw data \"" + std::string(member) + "\"";
    // The form is chosen once for the whole map, so a list in a column-form map is handed to the
    // column reader, not read as a list.
    return columnForm ? requireRealColumn(*it, what) : requireRealList(*it, what);
}

}  // namespace

RawData::RawData(std::vector<double> fp1, std::optional<std::vector<double>> fp2,
                 std::vector<double> totalForce, double sampleRate) {
    // Both checks run before anything is moved, while fp1 still has its size.
    if (fp2)
        requireLength<ArgumentError>("fp2", fp2->size(), fp1.size());
    requireLength<ArgumentError>("totalForce", totalForce.size(), fp1.size());
    sampleRate_ = sampleRate;
    // Must come before fp1 is moved from, as its size sets the length of the axis.
    time_ = timeAxis(fp1.size(), sampleRate);
    fp1_ = std::move(fp1);
    fp2_ = std::move(fp2);
    totalForce_ = std::move(totalForce);
}

RawData RawData::withTime(double sampleRate, std::vector<double> time, std::vector<double> fp1,
                          std::optional<std::vector<double>> fp2, std::vector<double> totalForce) {
    // Checked here because the constructor never sees this series: it makes an even axis of its
    // own, which is then replaced by the given one.
    requireLength<ArgumentError>("time", time.size(), fp1.size());
    RawData data(std::move(fp1), std::move(fp2), std::move(totalForce), sampleRate);
    data.time_ = std::move(time);
    return data;
}

RawData RawData::empty() {
    return RawData();
}

RawData RawData::fromJson(const Json& map, double sampleRate) {
    requireObject(map, "Raw data");
    const auto fp1Member = map.find("fp1");
    // The type of "fp1" alone decides the form; without "fp1" the map is read as plain lists.
    const bool columnForm = fp1Member != map.end() && fp1Member->is_object();

    RawData data;
    data.sampleRate_ = sampleRate;
    data.fp1_ = seriesMember(map, "fp1", columnForm).value_or(std::vector<double>{});
    data.fp2_ = seriesMember(map, "fp2", columnForm);
    auto total = seriesMember(map, "total_force", columnForm);
    auto time = seriesMember(map, "time", columnForm);
    if (columnForm && !time)
        throw TypeError("Raw data: \"time\" is missing from the column form");

    // These checks must precede sumOf below, which reads fp2 at each of fp1's positions.
    const std::size_t samples = data.fp1_.size();
    if (data.fp2_)
        requireLength<FormatError>("fp2", data.fp2_->size(), samples);
    if (total)
        requireLength<FormatError>("total_force", total->size(), samples);
    if (time)
        requireLength<FormatError>("time", time->size(), samples);

    if (total)
        data.totalForce_ = std::move(*total);
    else
        data.totalForce_ = data.fp2_ ? sumOf(data.fp1_, *data.fp2_) : data.fp1_;
    // Without stored times, sample 50 at 1000 Hz lies at 50 / 1000 = 0.05 s.
    data.time_ = time ? std::move(*time) : timeAxis(samples, sampleRate);
    if (!data.time_.empty()) {
        // Copied before the loop, which sets the first element to 0. Times 12.5, 12.6 and 12.7
        // become 0, 0.1 and 0.2.
        const double start = data.time_.front();
        for (double& t : data.time_)
            t -= start;
    }
    return data;
}

RawData RawData::fromCsv(std::string_view text, double sampleRate) {
    const auto headerEnd = text.find('\n');
    // A text without a line feed is all header, so the reader is given nothing.
    CsvReader reader(headerEnd == std::string_view::npos ? std::string_view{}
                                                         : text.substr(headerEnd + 1));
    std::vector<double> fp1;
    std::optional<std::vector<double>> fp2;
    std::vector<std::string> fields;
    while (reader.nextRow(fields)) {
        // Only the first data row can switch plate 2 on. If it has one field, second fields in
        // later rows are ignored.
        if (fp1.empty() && fields.size() > 1)
            fp2.emplace();
        // An unreadable field becomes 0 instead of being skipped, which keeps later samples at
        // their own times.
        fp1.push_back(csvNumber(fields[0], 0));
        if (fp2) {
            if (fields.size() < 2)
                throw FormatError("fp1.size != fp2 size");
            fp2->push_back(csvNumber(fields[1], 0));
        }
    }
    if (fp1.empty())
        throw FormatError("No rows found in .csv");

    // Computed before the return statement, which gives fp1 and fp2 away.
    std::vector<double> total = fp2 ? sumOf(fp1, *fp2) : fp1;
    return RawData(std::move(fp1), std::move(fp2), std::move(total), sampleRate);
}

std::string RawData::toCsvBytes() const {
    std::string csv = fp2_ ? "fp1,fp2" : "fp1";
    // Only a size estimate to save reallocations; longer rows still fit, as the string grows.
    csv.reserve(csv.size() + fp1_.size() * (fp2_ ? 22 : 12));
    for (std::size_t i = 0; i < fp1_.size(); ++i) {
        // The line end goes before each row, so the header is closed and the last row has none
        // after it.
        csv.append(kLineEnd);
        if (fp2_) {
            csv.append(formatFixed(fp1_[i], 4)).append(",").append(formatFixed((*fp2_)[i], 2));
        } else {
            csv.append(formatFixed(fp1_[i], 2));
        }
    }
    return csv;
}

}  // namespace vg
