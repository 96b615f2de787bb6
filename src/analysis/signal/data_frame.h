#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/signal/frame_column.h"

namespace vg {

// A row test: (row index, time, total force, plate-1 force, plate-2 force) → keep the row.
// The plate-2 force is 0 when the frame has no plate-2 value for the row.
template <class F>
concept RowPredicate = std::predicate<F&, std::size_t, double, double, double, double>;

// The values of one row, as firstWhere gives them; all absent when no row was found, and
// fp2 absent when the frame has no plate-2 value for the row.
struct FrameRow {
    std::optional<double> time;
    std::optional<double> totalForce;
    std::optional<double> fp1;
    std::optional<double> fp2;

    // {"time", "total_force", "fp1", "fp2"}, null for an absent value.
    nlohmann::ordered_json toJson() const;
};

// The column table of a force recording, or of a stretch of one: per sample the time (s),
// the total force and each plate's force (N), and after the jump integration the derived
// columns. A frame never changes once built; every operation returns a new frame that shares
// the columns it does not change, so cutting trials out of a recording copies nothing.
//
// Rows are the entries of `time`. The base columns `totalForce` and `fp1` always have one
// entry per row. `fp2` is absent for one-plate data; when present it may be shorter than the
// frame (data that stops carrying plate 2): a row past its end has no plate-2 value, which
// every operation treats as missing, as the total-force sum does. The derived columns are
// only ever handed out whole; they are not indexed by row here.
class DataFrame {
  public:
    // Replacement columns for copyWith; a column left unset keeps the frame's own.
    struct Columns {
        std::optional<FrameColumn> totalForce = std::nullopt;
        std::optional<FrameColumn> fp1 = std::nullopt;
        std::optional<FrameColumn> fp2 = std::nullopt;
        std::optional<FrameColumn> impulse = std::nullopt;
        std::optional<FrameColumn> fp1Impulse = std::nullopt;
        std::optional<FrameColumn> fp2Impulse = std::nullopt;
        std::optional<FrameColumn> velocity = std::nullopt;
        std::optional<FrameColumn> power = std::nullopt;
        std::optional<FrameColumn> displacement = std::nullopt;
    };

    // A frame of plate forces at `fs` Hz: time i / fs unless timeList is given, total force
    // fp1 + fp2 per row (a missing plate-2 value counts as 0). Throws ArgumentError when
    // timeList does not have one entry per fp1 entry.
    DataFrame(FrameColumn fp1, std::optional<FrameColumn> fp2, double fs,
              std::optional<FrameColumn> timeList = std::nullopt);

    // No rows, a present but empty plate-2 column, 960 Hz.
    static DataFrame empty();

    // A frame of ready columns, all shared as they are (no total is computed). Throws
    // ArgumentError when totalForce or fp1 does not have one entry per time entry.
    static DataFrame fromColumns(FrameColumn time, FrameColumn totalForce, FrameColumn fp1,
                                 std::optional<FrameColumn> fp2, double fs);

    std::size_t length() const { return time_.size(); }
    double fs() const { return fs_; }

    const FrameColumn& time() const { return time_; }
    const FrameColumn& totalForce() const { return totalForce_; }
    const FrameColumn& fp1() const { return fp1_; }
    const std::optional<FrameColumn>& fp2() const { return fp2_; }
    const std::optional<FrameColumn>& impulse() const { return impulse_; }
    const std::optional<FrameColumn>& fp1Impulse() const { return fp1Impulse_; }
    const std::optional<FrameColumn>& fp2Impulse() const { return fp2Impulse_; }
    const std::optional<FrameColumn>& velocity() const { return velocity_; }
    const std::optional<FrameColumn>& power() const { return power_; }
    const std::optional<FrameColumn>& displacement() const { return displacement_; }

    // The plate-2 force of a row, absent when the frame has none for it.
    std::optional<double> fp2At(std::size_t row) const;

    // 2 when the frame has a plate-2 column that is not empty, else 1.
    int channelAmount() const;

    // The column called "time", "total_force", "fp1", "fp2", "velocity", "power", "impulse",
    // "fp1_impulse", "fp2_impulse" or "displacement"; an optional column the frame lacks is
    // an empty column. Any other name throws ArgumentError "Column <name> not found".
    FrameColumn getColumn(std::string_view name) const;
    // Arithmetic mean of the named column, 0 when it is empty.
    double mean(std::string_view name) const;
    // Population standard deviation of the total force, 0 for an empty frame.
    double std() const;

    // The rows for which the predicate holds, in row order, without derived columns.
    template <RowPredicate P>
    DataFrame where(P&& predicate) const;
    // The rows at the given indices in the given order, skipping indices outside the frame;
    // no derived columns.
    DataFrame iloc(std::span<const std::ptrdiff_t> indices) const;
    DataFrame iloc(std::initializer_list<std::ptrdiff_t> indices) const;
    // The rows [from, to), clipped to the frame, without derived columns: iloc of a range.
    DataFrame rows(std::size_t from, std::size_t to) const;
    // The rows with from ≤ time ≤ to, found by bisection: the same rows as the matching
    // `where` for a frame whose times ascend, as every recorded frame's do.
    DataFrame rowsBetweenTimes(double from, double to) const;

    // Index of the first (last) row for which the predicate holds.
    template <RowPredicate P>
    std::optional<std::size_t> indexWhere(P&& predicate) const;
    template <RowPredicate P>
    std::optional<std::size_t> lastIndexWhere(P&& predicate) const;
    // The values of the first row for which the predicate holds.
    template <RowPredicate P>
    FrameRow firstWhere(P&& predicate) const;

    // The frame with the given columns replaced; time and fs are always kept. Throws
    // ArgumentError when a replacement totalForce or fp1 does not have one entry per row.
    DataFrame copyWith(Columns replacement) const;

    // Removes a force offset: the total force loses `offset`, each plate the share of it that
    // the plate carries of `totalWeight` (half each when totalWeight is not above 0).
    DataFrame applyZeroCorrection(double offset, double plate1Weight, double plate2Weight,
                                  double totalWeight) const;

    // {"time", "total_force", "fp1", "fp2" (null for one-plate data), "fs", then each present
    // derived column: "impulse", "fp1_impulse", "fp2_impulse", "velocity", "power",
    // "displacement"}.
    nlohmann::ordered_json toJson() const;

  private:
    DataFrame() = default;

    // Row indices chosen one at a time; stays a plain range while they are consecutive, so
    // the common selection (a stretch of time) is cut without copying.
    class RowSelection {
      public:
        void add(std::size_t row);
        std::size_t count() const;

      private:
        friend class DataFrame;
        std::size_t first_ = 0;
        std::size_t end_ = 0;
        std::vector<std::size_t> scattered_;
        bool isRange_ = true;
    };

    template <RowPredicate P>
    bool test(P& predicate, std::size_t row) const {
        const double plate2 = row < fp2Length_ ? fp2_->data()[row] : 0.0;
        return predicate(row, time_.data()[row], totalForce_.data()[row], fp1_.data()[row], plate2);
    }

    DataFrame select(const RowSelection& selection) const;
    FrameRow rowValues(std::size_t row) const;

    FrameColumn time_;
    FrameColumn totalForce_;
    FrameColumn fp1_;
    std::optional<FrameColumn> fp2_;
    double fs_ = 0;
    std::optional<FrameColumn> impulse_;
    std::optional<FrameColumn> fp1Impulse_;
    std::optional<FrameColumn> fp2Impulse_;
    std::optional<FrameColumn> velocity_;
    std::optional<FrameColumn> power_;
    std::optional<FrameColumn> displacement_;
    // Rows that carry a plate-2 value: the plate-2 column's length, at most the row count.
    std::size_t fp2Length_ = 0;
};

template <RowPredicate P>
DataFrame DataFrame::where(P&& predicate) const {
    RowSelection selection;
    for (std::size_t row = 0; row < length(); ++row) {
        if (test(predicate, row))
            selection.add(row);
    }
    return select(selection);
}

template <RowPredicate P>
std::optional<std::size_t> DataFrame::indexWhere(P&& predicate) const {
    for (std::size_t row = 0; row < length(); ++row) {
        if (test(predicate, row))
            return row;
    }
    return std::nullopt;
}

template <RowPredicate P>
std::optional<std::size_t> DataFrame::lastIndexWhere(P&& predicate) const {
    for (std::size_t row = length(); row-- > 0;) {
        if (test(predicate, row))
            return row;
    }
    return std::nullopt;
}

template <RowPredicate P>
FrameRow DataFrame::firstWhere(P&& predicate) const {
    const std::optional<std::size_t> row = indexWhere(predicate);
    return row ? rowValues(*row) : FrameRow{};
}

}  // namespace vg
