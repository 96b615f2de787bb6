/*
 * Builds small DataFrames by hand and checks how the columns stay in step through construction,
 * selection, copying, zero correction and JSON output. Rows are picked by predicate, index list,
 * index range or time range; a contiguous pick shares the source's storage and a scattered one is
 * copied. Many checks turn on plate 2, whose column may be absent, present but empty, or shorter
 * or longer than the frame. Expected numbers are small enough to work out by hand, so most are
 * compared exactly.
 */
#include "analysis/signal/data_frame.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "core/errors.h"

namespace vg {
namespace {

using Values = std::vector<double>;

// Accepts every row. A predicate gets the row index first, the time second, plate 1 fourth and
// plate 2 fifth.
const auto anyRow = [](std::size_t, double, double, double, double) { return true; };

// Five rows at 10 Hz on two plates: fp1 10..50, fp2 1..5.
DataFrame fiveRows() {
    return DataFrame(Values{10, 20, 30, 40, 50}, Values{1, 2, 3, 4, 5}, 10);
}

// A one-plate frame of three rows with every derived column set.
DataFrame integratedOnePlate() {
    // fp2Impulse is present but empty, which the three-row frame accepts; later tests use it to
    // tell an empty column from an absent one. Designated initializers must keep the order in
    // which the fields are declared.
    return DataFrame(Values{100, 200, 300}, std::nullopt, 1000)
        .copyWith({.impulse = Values{0, 1, 2},
                   .fp1Impulse = Values{0, 1, 2},
                   .fp2Impulse = Values{},
                   .velocity = Values{0, 0.1, 0.2},
                   .power = Values{0, 20, 60},
                   .displacement = Values{0, 0.01, 0.03}});
}

TEST(DataFrame, BuildsTimeAndTotalForceFromThePlates) {
    // Plate 2 has one entry for two rows: row 0 sums to 100 + 50 = 150 and row 1 takes plate 1
    // alone, 200.
    const DataFrame shortPlate2(Values{100, 200}, Values{50}, 1000);
    EXPECT_EQ(shortPlate2.totalForce().toVector(), (Values{150, 200}));

    const DataFrame timed(Values{1, 2}, Values{3}, 2);
    EXPECT_EQ(timed.time().toVector(), (Values{0, 0.5}));
    EXPECT_EQ(timed.totalForce().toVector(), (Values{4, 2}));

    const DataFrame threeSamples(Values{1, 1, 1}, std::nullopt, 1000);
    EXPECT_EQ(threeSamples.time().toVector(), (Values{0, 0.001, 0.002}));
    EXPECT_EQ(threeSamples.length(), 3u);
    EXPECT_EQ(threeSamples.fs(), 1000);
    EXPECT_FALSE(threeSamples.fp2().has_value());
    EXPECT_FALSE(threeSamples.velocity().has_value());

    // A time column that is passed in wins over the one derived from the rate; at 960 Hz the
    // second time would otherwise be 1/960.
    const DataFrame given(Values{1, 2}, std::nullopt, 960, Values{5.0, 5.5});
    EXPECT_EQ(given.time().toVector(), (Values{5.0, 5.5}));
}

TEST(DataFrame, RefusesColumnsThatDoNotHaveOneEntryPerRow) {
    EXPECT_THROW(DataFrame(Values{1, 2, 3}, std::nullopt, 10, Values{0, 0.1}), ArgumentError);
    EXPECT_THROW(DataFrame::fromColumns(Values{0, 1}, Values{1}, Values{1, 2}, std::nullopt, 1),
                 ArgumentError);
    // The frame has five rows, so two totals are refused. An empty fp1 is refused as well: it
    // counts as a replacement of the wrong length, not as a column left out.
    EXPECT_THROW(fiveRows().copyWith({.totalForce = Values{1, 2}}), ArgumentError);
    EXPECT_THROW(fiveRows().copyWith({.fp1 = Values{}}), ArgumentError);
}

TEST(DataFrame, EmptyFrameHasOneChannelThoughItsPlate2ColumnIsPresent) {
    const DataFrame empty = DataFrame::empty();
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.fs(), 960);
    // For the empty frame, fp2().has_value() and channelAmount() give different answers, so the
    // one cannot stand in for the other.
    ASSERT_TRUE(empty.fp2().has_value());
    EXPECT_TRUE(empty.fp2()->empty());
    EXPECT_EQ(empty.channelAmount(), 1);
    EXPECT_EQ(fiveRows().channelAmount(), 2);
    EXPECT_EQ(DataFrame(Values{1}, std::nullopt, 1).channelAmount(), 1);
}

TEST(DataFrame, GetColumnGivesEmptyListsForAbsentColumnsAndRejectsUnknownNames) {
    const DataFrame frame = fiveRows();
    EXPECT_EQ(frame.getColumn("fp2").toVector(), (Values{1, 2, 3, 4, 5}));
    EXPECT_TRUE(frame.getColumn("velocity").empty());
    EXPECT_TRUE(frame.getColumn("displacement").empty());
    // A column that is present comes back as the same view of the same storage, not as a copy.
    EXPECT_TRUE(frame.getColumn("total_force").sameViewAs(frame.totalForce()));

    // The try block is there to check the wording. FAIL returns from the test instead of throwing,
    // so the catch cannot swallow it.
    try {
        frame.getColumn("speed");
        FAIL() << "an unknown column was accepted";
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "Column speed not found");
    }
    EXPECT_THROW(frame.mean("speed"), ArgumentError);
}

TEST(DataFrame, MeanAndPopulationStandardDeviation) {
    const DataFrame frame(Values{1, 3}, std::nullopt, 10);
    EXPECT_EQ(frame.mean("fp1"), 2);
    EXPECT_EQ(frame.mean("velocity"), 0);
    // Both values lie 1 from the mean 2, and dividing by n gives sqrt(2 / 2) = 1; dividing by n -
    // 1 would give 1.41. Empty frames and absent columns give 0 instead of 0 / 0.
    EXPECT_EQ(frame.std(), 1);
    EXPECT_EQ(DataFrame::empty().std(), 0);
    EXPECT_EQ(DataFrame::empty().mean("total_force"), 0);
    // The deviation is always that of the total force.
    EXPECT_EQ(DataFrame(Values{1, 3}, Values{1, 1}, 10).std(), 1);
}

TEST(DataFrame, IlocKeepsTheGivenOrderAndSkipsIndicesOutsideTheFrame) {
    // 7 and -1 are dropped without an error. Picked rows keep their recorded times, so the times
    // may run backwards, and the rate stays as it was.
    const DataFrame picked = fiveRows().iloc({2, 0, 7, -1});
    EXPECT_EQ(picked.time().toVector(), (Values{0.2, 0.0}));
    EXPECT_EQ(picked.fp1().toVector(), (Values{30, 10}));
    EXPECT_EQ(picked.fp2()->toVector(), (Values{3, 1}));
    EXPECT_EQ(picked.totalForce().toVector(), (Values{33, 11}));
    EXPECT_EQ(picked.fs(), 10);
}

TEST(DataFrame, SelectionsDropTheDerivedColumnsAndKeepPlate2OnlyWhenTheSourceHasIt) {
    const DataFrame integrated = integratedOnePlate();
    // The four ways to select must agree. fp2Impulse was present but empty in the source and still
    // has to come out absent.
    for (const DataFrame& part : {integrated.where(anyRow), integrated.iloc({0, 2}),
                                  integrated.rows(0, 2), integrated.rowsBetweenTimes(0, 1)}) {
        EXPECT_FALSE(part.impulse().has_value());
        EXPECT_FALSE(part.fp2Impulse().has_value());
        EXPECT_FALSE(part.velocity().has_value());
        EXPECT_FALSE(part.displacement().has_value());
        EXPECT_FALSE(part.fp2().has_value());
        EXPECT_EQ(part.fs(), 1000);
    }
    // Plate 2 stays present even when no row is kept, because the source has it.
    const DataFrame none = fiveRows().where([](auto...) { return false; });
    EXPECT_EQ(none.length(), 0u);
    ASSERT_TRUE(none.fp2().has_value());
    EXPECT_TRUE(none.fp2()->empty());
}

TEST(DataFrame, ContiguousSelectionsShareTheRecordingsColumns) {
    const DataFrame recording = fiveRows();
    // At 10 Hz the times are 0 to 0.4, so t >= 0.15 picks rows 2 to 4, an unbroken run that can be
    // a view of the source.
    const DataFrame stretch =
        recording.where([](std::size_t, double t, double, double, double) { return t >= 0.15; });

    EXPECT_EQ(stretch.fp1().toVector(), (Values{30, 40, 50}));
    EXPECT_TRUE(stretch.time().sharesStorageWith(recording.time()));
    EXPECT_TRUE(stretch.fp1().sharesStorageWith(recording.fp1()));
    EXPECT_TRUE(stretch.fp2()->sharesStorageWith(*recording.fp2()));
    EXPECT_TRUE(recording.iloc({1, 2, 3}).totalForce().sharesStorageWith(recording.totalForce()));

    // Leaving out row 2 breaks the run into 0, 1 and 3, 4, which no single view can express, so
    // the values are copied.
    const DataFrame gaps =
        recording.where([](std::size_t row, double, double, double, double) { return row != 2; });
    EXPECT_EQ(gaps.fp1().toVector(), (Values{10, 20, 40, 50}));
    EXPECT_FALSE(gaps.fp1().sharesStorageWith(recording.fp1()));
}

TEST(DataFrame, RowsBetweenTimesMatchesTheEquivalentWhere) {
    const DataFrame recording(Values(1000, 5.0), Values(1000, 2.0), 960);
    // Both ends are inclusive: 0.25 to 0.5 at 960 Hz is rows 240 to 480. The other spans start
    // before the recording, end after it, miss it altogether (the last time is 999/960, about
    // 1.04), run backwards, or hold the single row 0.
    for (const auto& span : std::vector<std::pair<double, double>>{
             {0.25, 0.5}, {-3, 0.1}, {0.9, 99}, {2, 3}, {0.5, 0.25}, {0, 0}}) {
        const double from = span.first;
        const double to = span.second;
        const DataFrame expected = recording.where(
            [&](std::size_t, double t, double, double, double) { return from <= t && t <= to; });
        const DataFrame cut = recording.rowsBetweenTimes(from, to);
        EXPECT_EQ(cut.time().toVector(), expected.time().toVector()) << from << " .. " << to;
        EXPECT_EQ(cut.fp2()->size(), expected.fp2()->size());
    }
    // The end index is exclusive. A reversed range is empty and an end past the frame is clipped,
    // which leaves rows 990 to 999.
    EXPECT_EQ(recording.rows(10, 5).length(), 0u);
    EXPECT_EQ(recording.rows(990, 2000).length(), 10u);
}

TEST(DataFrame, SearchesFindTheFirstAndLastMatchingRow) {
    const DataFrame frame = fiveRows();
    const auto above25 = [](std::size_t, double, double, double fp1, double) { return fp1 > 25; };
    EXPECT_EQ(frame.indexWhere(above25), 2u);
    EXPECT_EQ(frame.lastIndexWhere(above25), 4u);
    EXPECT_EQ(frame.lastIndexWhere(
                  [](std::size_t, double, double, double fp1, double) { return fp1 < 25; }),
              1u);

    const FrameRow row = frame.firstWhere(above25);
    EXPECT_EQ(row.time, 0.2);
    EXPECT_EQ(row.totalForce, 33);
    EXPECT_EQ(row.fp1, 30);
    EXPECT_EQ(row.fp2, 3);

    const auto passedIndex = [](std::size_t row, double, double, double, double) {
        return row == 3;
    };
    EXPECT_EQ(frame.indexWhere(passedIndex), 3u);

    EXPECT_FALSE(DataFrame::empty().indexWhere(anyRow).has_value());
    EXPECT_FALSE(DataFrame::empty().lastIndexWhere(anyRow).has_value());
    // Without a match firstWhere does not throw; it returns a row whose fields are all missing,
    // written as null in JSON.
    const FrameRow nothing = DataFrame::empty().firstWhere(anyRow);
    EXPECT_EQ(nothing.toJson().dump(), R"({"time":null,"total_force":null,"fp1":null,"fp2":null})");

    const FrameRow onePlate = DataFrame(Values{7}, std::nullopt, 1).firstWhere(anyRow);
    EXPECT_EQ(onePlate.fp1, 7);
    EXPECT_FALSE(onePlate.fp2.has_value());
}

TEST(DataFrame, RowsWithoutAPlate2ValueReadAsMissingEverywhere) {
    // Plate 2 stops after two of four rows: those rows have no plate-2 value.
    const DataFrame frame(Values{10, 20, 30, 40}, Values{1, 2}, 10);
    EXPECT_EQ(frame.totalForce().toVector(), (Values{11, 22, 30, 40}));
    EXPECT_EQ(frame.fp2At(1), 2);
    EXPECT_FALSE(frame.fp2At(2).has_value());
    EXPECT_FALSE(frame.fp2At(99).has_value());

    // The predicate must be called once per row, in order. It receives 0 for a missing plate-2
    // value and so cannot tell it from a measured 0; fp2At and FrameRow keep the difference.
    Values seen;
    frame.where([&](std::size_t, double, double, double, double fp2) {
        seen.push_back(fp2);
        return true;
    });
    EXPECT_EQ(seen, (Values{1, 2, 0, 0}));
    EXPECT_FALSE(frame.firstWhere([](std::size_t row, auto...) { return row == 3; }).fp2);

    EXPECT_EQ(frame.rows(1, 4).fp2()->toVector(), (Values{2}));
    EXPECT_TRUE(frame.rows(2, 4).fp2()->empty());
    // A scattered selection keeps plate 2 only up to the first row that lacks it, so that its
    // entries stay aligned with the rows.
    EXPECT_EQ(frame.iloc({1, 0, 3, 0}).fp2()->toVector(), (Values{2, 1}));
    EXPECT_EQ(frame.iloc({3, 0}).fp2()->toVector(), (Values{}));

    // Each plate carries 1 of the weight 2, so half of the offset 2 comes off each: plate 2 goes
    // from 1, 2 to 0, 1 and does not grow to four rows.
    const DataFrame corrected = frame.applyZeroCorrection(2, 1, 1, 2);
    EXPECT_EQ(corrected.fp2()->toVector(), (Values{0, 1}));

    // A longer plate-2 column is cut to the rows when the frame is cut.
    const DataFrame longPlate2 = DataFrame(Values{1, 2}, Values{5, 6, 7}, 10);
    EXPECT_EQ(longPlate2.totalForce().toVector(), (Values{6, 8}));
    EXPECT_EQ(longPlate2.rows(0, 2).fp2()->toVector(), (Values{5, 6}));
}

TEST(DataFrame, CopyWithReplacesOnlyTheGivenColumns) {
    const DataFrame source = integratedOnePlate();
    const DataFrame same = source.copyWith({});
    // sameViewAs shows that columns not named in the call are shared with the source, not copied.
    EXPECT_TRUE(same.time().sameViewAs(source.time()));
    EXPECT_TRUE(same.totalForce().sameViewAs(source.totalForce()));
    EXPECT_TRUE(same.fp1().sameViewAs(source.fp1()));
    EXPECT_TRUE(same.impulse()->sameViewAs(*source.impulse()));
    EXPECT_TRUE(same.velocity()->sameViewAs(*source.velocity()));
    EXPECT_TRUE(same.power()->sameViewAs(*source.power()));
    EXPECT_TRUE(same.displacement()->sameViewAs(*source.displacement()));
    EXPECT_EQ(same.fs(), source.fs());

    // Only velocity changes: power is not worked out again from it, and the source frame keeps its
    // own values.
    const DataFrame faster = source.copyWith({.velocity = Values{1, 2, 3}});
    EXPECT_EQ(faster.velocity()->toVector(), (Values{1, 2, 3}));
    EXPECT_TRUE(faster.power()->sameViewAs(*source.power()));
    EXPECT_EQ(source.velocity()->toVector(), (Values{0, 0.1, 0.2}));

    const DataFrame twoPlates = source.copyWith({.fp2 = Values{1, 1, 1}});
    EXPECT_EQ(twoPlates.channelAmount(), 2);
    EXPECT_EQ(twoPlates.fp2At(2), 1);
}

TEST(DataFrame, ZeroCorrectionSplitsTheOffsetByEachPlatesShareOfTheWeight) {
    const DataFrame integrated =
        fiveRows().copyWith({.impulse = Values{0, 1, 2, 3, 4}, .velocity = Values{5, 5, 5, 5, 5}});

    // Plate 1 carries 300 of 400, so it takes 7.5 of the offset 10 and plate 2 takes 2.5: row 0
    // becomes 10 - 7.5 = 2.5 and 1 - 2.5 = -1.5, and the total 11 - 10 = 1. Impulse and velocity
    // are carried over as they are, not integrated again.
    const DataFrame weighted = integrated.applyZeroCorrection(10, 300, 100, 400);
    EXPECT_EQ(weighted.totalForce().toVector(), (Values{1, 12, 23, 34, 45}));
    EXPECT_EQ(weighted.fp1().toVector(), (Values{2.5, 12.5, 22.5, 32.5, 42.5}));
    EXPECT_EQ(weighted.fp2()->toVector(), (Values{-1.5, -0.5, 0.5, 1.5, 2.5}));
    EXPECT_TRUE(weighted.time().sameViewAs(integrated.time()));
    EXPECT_TRUE(weighted.impulse()->sameViewAs(*integrated.impulse()));
    EXPECT_TRUE(weighted.velocity()->sameViewAs(*integrated.velocity()));
    EXPECT_EQ(weighted.fs(), 10);

    // With a body weight of 0 there is no share to divide by, so each plate takes half of the
    // offset, here 2.
    const DataFrame halves = fiveRows().applyZeroCorrection(4, 300, 100, 0);
    EXPECT_EQ(halves.fp1().toVector(), (Values{8, 18, 28, 38, 48}));
    EXPECT_EQ(halves.fp2()->toVector(), (Values{-1, 0, 1, 2, 3}));

    const DataFrame onePlate =
        DataFrame(Values{10}, std::nullopt, 1).applyZeroCorrection(4, 1, 0, 1);
    EXPECT_FALSE(onePlate.fp2().has_value());
    EXPECT_EQ(onePlate.fp1().toVector(), (Values{6}));
}

TEST(DataFrame, TableFormListsTheBaseColumnsThenThePresentDerivedOnes) {
    // An absent plate 2 is written as null, whereas absent derived columns get no key at all.
    EXPECT_EQ(DataFrame(Values{1, 2}, std::nullopt, 2).toJson().dump(),
              R"({"time":[0.0,0.5],"total_force":[1.0,2.0],"fp1":[1.0,2.0],"fp2":null,"fs":2.0})");

    // The ordered JSON type keeps keys as they were inserted; the plain one would sort them and
    // the order could not be checked.
    const nlohmann::ordered_json table = integratedOnePlate().toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : table.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "total_force", "fp1", "fp2", "fs", "impulse",
                                              "fp1_impulse", "fp2_impulse", "velocity", "power",
                                              "displacement"}));
    EXPECT_TRUE(table["fp2"].is_null());
    EXPECT_EQ(table["fp2_impulse"], nlohmann::ordered_json::array());
    EXPECT_EQ(table["power"], (nlohmann::ordered_json{0.0, 20.0, 60.0}));

    EXPECT_EQ(fiveRows().toJson()["fp2"], (nlohmann::ordered_json{1.0, 2.0, 3.0, 4.0, 5.0}));
}

}  // namespace
}  // namespace vg
