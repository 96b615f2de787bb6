/*
 * Builds and cuts immutable tables of force samples, one column per quantity. The public
 * constructor computes time and total force, while fromColumns takes both ready made, and either
 * way fp2Length_ records how many rows carry a plate-2 value. Row cuts by index, range, time or
 * predicate gather a RowSelection and end in select, which slices columns for a consecutive run
 * and copies values otherwise. copyWith and applyZeroCorrection start from a copy of the frame and
 * swap columns in that copy. Code that sets fp2_ must keep fp2Length_ in step, because plate-2
 * reads rely on it as their bound.
 */
#include "analysis/signal/data_frame.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "core/errors.h"

namespace vg {

namespace {

nlohmann::ordered_json orNull(const std::optional<double>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// A NaN or infinite entry stays a number in this tree, but nlohmann writes it as null when the
// tree is dumped to text.
nlohmann::ordered_json toJsonList(const FrameColumn& column) {
    // Built in one allocation: result maps hold tens of thousands of these values.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // get_ref throws unless the value already holds an array, so list has to be created as one
    // first.
    list.get_ref<nlohmann::ordered_json::array_t&>() =
        nlohmann::ordered_json::array_t(column.begin(), column.end());
    return list;
}

// Every entry of `column` lowered by `amount`, in a new column.
FrameColumn minus(const FrameColumn& column, double amount) {
    // Works on its own copy because the column passed in may be shared with other frames.
    std::vector<double> lowered(column.begin(), column.end());
    for (double& value : lowered)
        value -= amount;
    return FrameColumn(std::move(lowered));
}

void requireRowCount(const FrameColumn& column, std::string_view name, std::size_t rows) {
    if (column.size() != rows) {
        throw ArgumentError("Column " + std::string(name) + " has " +
                            std::to_string(column.size()) + " entries but the frame has " +
                            std::to_string(rows) + " rows");
    }
}

}  // namespace

nlohmann::ordered_json FrameRow::toJson() const {
    // Braced pairs that each start with a string become an object, and ordered_json keeps the keys
    // in this order.
    return {{"time", orNull(time)},
            {"total_force", orNull(totalForce)},
            {"fp1", orNull(fp1)},
            {"fp2", orNull(fp2)}};
}

DataFrame::DataFrame(FrameColumn fp1, std::optional<FrameColumn> fp2, double fs,
                     std::optional<FrameColumn> timeList)
    : fp1_(std::move(fp1)), fp2_(std::move(fp2)), fs_(fs) {
    const std::size_t rows = fp1_.size();
    if (timeList) {
        requireRowCount(*timeList, "timeList", rows);
        time_ = std::move(*timeList);
    } else {
        std::vector<double> time(rows);
        // Each time comes from its index rather than from a running sum, so rounding errors do not
        // build up: at 960 Hz row 480 is exactly 0.5 s.
        for (std::size_t i = 0; i < rows; ++i)
            time[i] = static_cast<double>(i) / fs;
        time_ = FrameColumn(std::move(time));
    }
    // Capped at the row count, since nothing rejects a longer plate-2 column: with 10 rows, 7
    // entries give 7 and 12 entries give 10. Rows from here on keep plate 1 alone as their total.
    fp2Length_ = fp2_ ? std::min(fp2_->size(), rows) : 0;

    std::vector<double> total(fp1_.begin(), fp1_.end());
    for (std::size_t i = 0; i < fp2Length_; ++i)
        total[i] += fp2_->data()[i];
    totalForce_ = FrameColumn(std::move(total));
}

DataFrame DataFrame::empty() {
    return DataFrame(FrameColumn(), FrameColumn(), 960);
}

DataFrame DataFrame::fromColumns(FrameColumn time, FrameColumn totalForce, FrameColumn fp1,
                                 std::optional<FrameColumn> fp2, double fs) {
    // The sizes are checked before any column is moved from, with time as the reference for the
    // row count.
    requireRowCount(totalForce, "total_force", time.size());
    requireRowCount(fp1, "fp1", time.size());
    DataFrame frame;
    frame.time_ = std::move(time);
    frame.totalForce_ = std::move(totalForce);
    frame.fp1_ = std::move(fp1);
    frame.fp2_ = std::move(fp2);
    frame.fs_ = fs;
    // length() reads time_, so this has to follow the assignment of time_.
    frame.fp2Length_ = frame.fp2_ ? std::min(frame.fp2_->size(), frame.length()) : 0;
    return frame;
}

std::optional<double> DataFrame::fp2At(std::size_t row) const {
    // Also covers a frame without plate 2, where fp2Length_ is 0, so the dereference below is
    // never reached with fp2_ absent.
    if (row >= fp2Length_)
        return std::nullopt;
    return fp2_->data()[row];
}

int DataFrame::channelAmount() const {
    return fp2_ && !fp2_->empty() ? 2 : 1;
}

FrameColumn DataFrame::getColumn(std::string_view name) const {
    const auto orEmpty = [](const std::optional<FrameColumn>& column) {
        return column.value_or(FrameColumn());
    };
    if (name == "time")
        return time_;
    if (name == "total_force")
        return totalForce_;
    if (name == "fp1")
        return fp1_;
    if (name == "fp2")
        return orEmpty(fp2_);
    if (name == "velocity")
        return orEmpty(velocity_);
    if (name == "power")
        return orEmpty(power_);
    if (name == "impulse")
        return orEmpty(impulse_);
    if (name == "fp1_impulse")
        return orEmpty(fp1Impulse_);
    if (name == "fp2_impulse")
        return orEmpty(fp2Impulse_);
    if (name == "displacement")
        return orEmpty(displacement_);
    throw ArgumentError("Column " + std::string(name) + " not found");
}

double DataFrame::mean(std::string_view name) const {
    const FrameColumn column = getColumn(name);
    // An optional column the frame lacks arrives here as an empty one and gives 0; an unknown name
    // has already thrown in getColumn.
    if (column.empty())
        return 0;
    return std::accumulate(column.begin(), column.end(), 0.0) / static_cast<double>(column.size());
}

double DataFrame::std() const {
    if (totalForce_.empty())
        return 0;
    const double n = static_cast<double>(totalForce_.size());
    const double mean = std::accumulate(totalForce_.begin(), totalForce_.end(), 0.0) / n;
    double squares = 0;
    for (double value : totalForce_)
        squares += (value - mean) * (value - mean);
    return std::sqrt(squares / n);
}

// Adding 3, 4, 5 keeps the range [3, 6). Adding 9 next breaks the run, so 3, 4, 5 are written out
// to scattered_ and 9 follows. The switch is one way: later rows are appended to the list even if
// consecutive. A repeated or descending row also ends the range, which preserves order and
// duplicates.
void DataFrame::RowSelection::add(std::size_t row) {
    if (isRange_ && (first_ == end_ || row == end_)) {
        if (first_ == end_)
            first_ = row;
        end_ = row + 1;
        return;
    }
    if (isRange_) {
        for (std::size_t i = first_; i < end_; ++i)
            scattered_.push_back(i);
        isRange_ = false;
    }
    scattered_.push_back(row);
}

std::size_t DataFrame::RowSelection::count() const {
    return isRange_ ? end_ - first_ : scattered_.size();
}

DataFrame DataFrame::iloc(std::span<const std::ptrdiff_t> indices) const {
    RowSelection selection;
    for (std::ptrdiff_t index : indices) {
        // Negative indices are skipped, not counted back from the end.
        if (index >= 0 && static_cast<std::size_t>(index) < length())
            selection.add(static_cast<std::size_t>(index));
    }
    return select(selection);
}

DataFrame DataFrame::iloc(std::initializer_list<std::ptrdiff_t> indices) const {
    return iloc(std::span<const std::ptrdiff_t>(indices.begin(), indices.size()));
}

DataFrame DataFrame::rows(std::size_t from, std::size_t to) const {
    RowSelection selection;
    selection.first_ = std::min(from, length());
    // first_ is clipped beforehand because clamp needs its lower bound not to exceed the upper
    // one. In a 10-row frame, rows(8, 20) gives [8, 10) and rows(4, 2) gives the empty [4, 4).
    selection.end_ = std::clamp(to, selection.first_, length());
    return select(selection);
}

DataFrame DataFrame::rowsBetweenTimes(double from, double to) const {
    // First row whose time satisfies `reached`, for times that ascend.
    const auto bisect = [this](auto reached) {
        std::size_t low = 0;
        std::size_t high = length();
        // Rows below low have not reached the bound, and rows from high on have; the loop ends
        // when the two meet, at length() if no row qualifies.
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (reached(time_.data()[middle]))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    const std::size_t first = bisect([from](double t) { return t >= from; });
    // Strictly greater, so rows exactly at `to` stay in. With times 0, 1, 2, 3 and bounds 1 to 2,
    // first is 1 and end is 3, which selects rows 1 and 2.
    const std::size_t end = bisect([to](double t) { return t > to; });
    return rows(first, end);
}

DataFrame DataFrame::select(const RowSelection& selection) const {
    // Starts without derived columns, and none are added below.
    DataFrame part;
    part.fs_ = fs_;
    if (selection.isRange_) {
        part.time_ = time_.slice(selection.first_, selection.end_);
        part.totalForce_ = totalForce_.slice(selection.first_, selection.end_);
        part.fp1_ = fp1_.slice(selection.first_, selection.end_);
        if (fp2_)
            part.fp2_ = fp2_->slice(selection.first_, std::min(selection.end_, fp2Length_));
        part.fp2Length_ = part.fp2_ ? part.fp2_->size() : 0;
        return part;
    }

    const std::size_t count = selection.count();
    std::vector<double> time, total, plate1, plate2;
    time.reserve(count);
    total.reserve(count);
    plate1.reserve(count);
    // Plate 2 keeps its values only while every chosen row has one, so that entry i of the
    // new plate-2 column still belongs to row i; the rows after the first without a value
    // have none in the new frame either.
    bool plate2Complete = true;
    for (std::size_t row : selection.scattered_) {
        time.push_back(time_.data()[row]);
        total.push_back(totalForce_.data()[row]);
        plate1.push_back(fp1_.data()[row]);
        // With plate-2 values for rows 0 to 2 only, choosing rows 0, 5, 1 keeps just the value of
        // row 0: row 1 has one, but storing it would place it at entry 1, which belongs to row 5.
        plate2Complete = plate2Complete && row < fp2Length_;
        if (plate2Complete)
            plate2.push_back(fp2_->data()[row]);
    }
    part.time_ = FrameColumn(std::move(time));
    part.totalForce_ = FrameColumn(std::move(total));
    part.fp1_ = FrameColumn(std::move(plate1));
    // A two-plate frame keeps a plate-2 column even if no value survived, so it is present but
    // empty rather than absent.
    if (fp2_) {
        part.fp2Length_ = plate2.size();
        part.fp2_ = FrameColumn(std::move(plate2));
    }
    return part;
}

// Does not check the row, which must be below length(); firstWhere passes only an index that
// indexWhere found.
FrameRow DataFrame::rowValues(std::size_t row) const {
    return {time_.data()[row], totalForce_.data()[row], fp1_.data()[row], fp2At(row)};
}

// An unset replacement means keep, so a column cannot be removed this way. Nothing is recomputed
// either: new plate forces leave the total force and the derived columns as they were unless those
// are replaced too.
DataFrame DataFrame::copyWith(Columns replacement) const {
    DataFrame copy = *this;
    const auto replace = [](std::optional<FrameColumn>& column, std::optional<FrameColumn>& by) {
        if (by)
            column = std::move(by);
    };
    if (replacement.totalForce) {
        requireRowCount(*replacement.totalForce, "total_force", length());
        copy.totalForce_ = std::move(*replacement.totalForce);
    }
    if (replacement.fp1) {
        requireRowCount(*replacement.fp1, "fp1", length());
        copy.fp1_ = std::move(*replacement.fp1);
    }
    replace(copy.fp2_, replacement.fp2);
    replace(copy.impulse_, replacement.impulse);
    replace(copy.fp1Impulse_, replacement.fp1Impulse);
    replace(copy.fp2Impulse_, replacement.fp2Impulse);
    replace(copy.velocity_, replacement.velocity);
    replace(copy.power_, replacement.power);
    replace(copy.displacement_, replacement.displacement);
    copy.fp2Length_ = copy.fp2_ ? std::min(copy.fp2_->size(), copy.length()) : 0;
    return copy;
}

DataFrame DataFrame::applyZeroCorrection(double offset, double plate1Weight, double plate2Weight,
                                         double totalWeight) const {
    double share1 = 0.5;
    double share2 = 0.5;
    // With an offset of 10 and weights 300 and 500 of 800, the shares are 0.375 and 0.625, so the
    // plates lose 3.75 and 6.25. The test also keeps a zero total out of the division.
    if (totalWeight > 0) {
        share1 = plate1Weight / totalWeight;
        share2 = plate2Weight / totalWeight;
    }
    // fp2Length_ carries over unchanged, which holds because minus keeps a column's length.
    DataFrame corrected = *this;
    corrected.totalForce_ = minus(totalForce_, offset);
    corrected.fp1_ = minus(fp1_, offset * share1);
    if (fp2_)
        corrected.fp2_ = minus(*fp2_, offset * share2);
    return corrected;
}

nlohmann::ordered_json DataFrame::toJson() const {
    nlohmann::ordered_json table = {
        {"time", toJsonList(time_)},
        {"total_force", toJsonList(totalForce_)},
        {"fp1", toJsonList(fp1_)},
        {"fp2", fp2_ ? toJsonList(*fp2_) : nlohmann::ordered_json(nullptr)},
        {"fs", fs_},
    };
    // An absent derived column gets no key at all, unlike fp2, which is written as null.
    const auto addDerived = [&table](const char* key, const std::optional<FrameColumn>& column) {
        if (column)
            table[key] = toJsonList(*column);
    };
    addDerived("impulse", impulse_);
    addDerived("fp1_impulse", fp1Impulse_);
    addDerived("fp2_impulse", fp2Impulse_);
    addDerived("velocity", velocity_);
    addDerived("power", power_);
    addDerived("displacement", displacement_);
    return table;
}

}  // namespace vg
