/*
 * Feeds short CSV texts to ExampleRecording::parse and checks the columns and force samples that
 * come out. Parsing drops the header, sets a time column aside and stores the numbers by column;
 * sample() later puts one row together again. The Mode is passed to sample() and not to parse(),
 * so one recording can be read both ways. Bad content raises FormatError, an index beyond the
 * limits ArgumentError.
 */
#include "core/example_recording.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"

namespace vg {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Mode = ExampleRecording::Mode;

struct TimeColumnCase {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    bool timeColumn;
};

class ExampleRecordingTimeColumn : public testing::TestWithParam<TimeColumnCase> {};

// Whatever decides it, a skipped time column leaves 5 and 6 as the force columns.
TEST_P(ExampleRecordingTimeColumn, IsRecognisedFromTheHeaderOrTheFirstValue) {
    const auto recording = ExampleRecording::parse(GetParam().text);
    EXPECT_EQ(recording.hasTimeColumn(), GetParam().timeColumn);
    // Only the texts with a time column share the forces 5 and 6; the others differ, so just the
    // flag is checked for them.
    if (GetParam().timeColumn) {
        EXPECT_EQ(recording.columnCount(), 2u);
        EXPECT_THAT(recording.column(0), ElementsAre(5));
        EXPECT_THAT(recording.column(1), ElementsAre(6));
    }
}

// The header "seconds" counts in any case and with blanks around it, but "seconds_since" does not.
// Otherwise a clock time or date as first value marks the column. A minus sign alone is no sign of
// a date: -1e-3 has two and is still a force, while 2024-03-05 is a date.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ExampleRecordingTimeColumn,
    testing::Values(TimeColumnCase{"SecondsHeader", "seconds,fp1,fp2\n0.001,5,6\n", true},
                    TimeColumnCase{"SecondsHeaderAnyCaseWithBlanks",
                                   " SeConds\t,fp1,fp2\n0.001,5,6\n", true},
                    TimeColumnCase{"ClockTime", "UTC,fp1,fp2\n10:15:00.125,5,6\n", true},
                    TimeColumnCase{"IsoDateTime", "UTC,fp1,fp2\n2024-03-05T10:15:00Z,5,6\n", true},
                    TimeColumnCase{"DateOnly", "when,fp1,fp2\n2024-03-05,5,6\n", true},
                    TimeColumnCase{"NegativeForce", "fp1,fp2\n-12.5,6\n", false},
                    TimeColumnCase{"NegativeForceWithExponent", "fp1,fp2\n-1e-3,6\n", false},
                    TimeColumnCase{"PlainNumbers", "fp1,fp2\n5,6\n", false},
                    TimeColumnCase{"HeaderOnly", "seconds_since,fp1\n", false},
                    TimeColumnCase{"SecondLineEmpty", "fp1\n\n5\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExampleRecording, SkipsHeaderAndBlankLinesAndToleratesCarriageReturns) {
    // Five lines follow the header, three of them blank or empty, which leaves two rows. Blanks
    // around a field are dropped, and 4e1 reads as 40.
    const auto recording = ExampleRecording::parse("fp1,fp2\r\n1.5,2\r\n\r\n  \n-3.25 , 4e1\r\n\n");
    EXPECT_FALSE(recording.hasTimeColumn());
    EXPECT_EQ(recording.rowCount(), 2u);
    EXPECT_THAT(recording.column(0), ElementsAre(1.5, -3.25));
    EXPECT_THAT(recording.column(1), ElementsAre(2, 40));
    // A column the recording lacks is empty as long as its index is below eight; index 8 throws,
    // as a later test shows.
    EXPECT_TRUE(recording.column(2).empty());
}

TEST(ExampleRecording, EmptyAndHeaderOnlyTextsHaveNoRows) {
    for (const char* text : {"", "fp1,fp2", "fp1,fp2\n", "\n\n"}) {
        const auto recording = ExampleRecording::parse(text);
        EXPECT_EQ(recording.rowCount(), 0u) << text;
        // Columns come from data rows and not from the header, so "fp1,fp2" alone counts none.
        EXPECT_EQ(recording.columnCount(), 0u) << text;
        EXPECT_TRUE(recording.samples().empty()) << text;
    }
}

// After the time column come nine fields. The ninth, "not-read", would raise FormatError if it
// were converted, so parsing without an error shows that it is skipped.
TEST(ExampleRecording, KeepsEightForceColumnsAndIgnoresFurtherOnes) {
    const auto recording =
        ExampleRecording::parse("seconds,a,b,c,d,e,f,g,h,i\n0,1,2,3,4,5,6,7,8,not-read\n");
    EXPECT_EQ(recording.columnCount(), 8u);
    EXPECT_TRUE(recording.hasLoadCells());
    EXPECT_THAT(recording.column(7), ElementsAre(8));
    EXPECT_THROW((void)recording.column(8), ArgumentError);
}

TEST(ExampleRecording, AFieldThatIsNotAFiniteNumberNamesItsLineAndColumn) {
    for (const char* text : {"fp1,fp2\n1,2\n3,abc\n", "fp1,fp2\n1,2\n3,\n", "fp1,fp2\n1,2\n3,NaN\n",
                             "fp1,fp2\n1,2\n3,inf\n", "fp1,fp2\n1,2\n3,1e999\n"}) {
        try {
            (void)ExampleRecording::parse(text);
            // Reached only when parse() returns without throwing.
            ADD_FAILURE() << "no error for " << text;
        } catch (const FormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr("line 3, force column 2")) << text;
        }
    }
    // With a time column the force columns are counted after it.
    EXPECT_THROW(
        {
            try {
                (void)ExampleRecording::parse("seconds,fp1\n0.0,x\n");
            } catch (const FormatError& error) {
                EXPECT_THAT(error.what(), HasSubstr("line 2, force column 1: \"x\""));
                // Thrown again so that EXPECT_THROW around the block sees the type, after the
                // message has been checked.
                throw;
            }
        },
        FormatError);
}

TEST(ExampleRecording, LoadCellRowsAreSummedPerPlate) {
    const auto recording = ExampleRecording::parse(
        "fp1_bl,fp1_br,fp1_fr,fp1_fl,fp2_bl,fp2_br,fp2_fr,fp2_fl\n"
        "100,110,120,130,1,2,3,4\n");
    // With eight columns both modes give the same sample: 100 + 110 + 120 + 130 = 460 for the
    // first plate and 1 + 2 + 3 + 4 = 10 for the second.
    for (Mode mode : {Mode::plain, Mode::centreOfPressure}) {
        const ForceSample sample = recording.sample(0, mode);
        EXPECT_DOUBLE_EQ(sample.forceChan1().newtons(), 460);
        ASSERT_TRUE(sample.forceChan2());
        EXPECT_DOUBLE_EQ(sample.forceChan2()->newtons(), 10);
        ASSERT_TRUE(sample.loadCellValues());
        EXPECT_THAT(sample.loadCellValues()->values(), ElementsAre(100, 110, 120, 130, 1, 2, 3, 4));
        EXPECT_FALSE(sample.sampleTimeSec());
    }
}

TEST(ExampleRecording, FewerColumnsArePlainChannelsOrOnePlatesCellsForBalance) {
    const auto four = ExampleRecording::parse("a,b,c,d\n1,2,3,4\n");
    // In plain mode the first two columns are the two channels, and columns 3 and 4 do not reach
    // the sample.
    const ForceSample plain = four.sample(0, Mode::plain);
    EXPECT_DOUBLE_EQ(plain.forceChan1().newtons(), 1);
    EXPECT_DOUBLE_EQ(plain.forceChan2()->newtons(), 2);
    EXPECT_FALSE(plain.loadCellValues());

    // The same row read for balance is one plate's four cells: channel 1 is their sum, 10, and
    // there is no channel 2.
    const ForceSample balance = four.sample(0, Mode::centreOfPressure);
    EXPECT_DOUBLE_EQ(balance.forceChan1().newtons(), 10);
    EXPECT_FALSE(balance.forceChan2());
    EXPECT_THAT(balance.loadCellValues()->values(), ElementsAre(1, 2, 3, 4));

    const auto one = ExampleRecording::parse("cha1\n-250.5\n");
    EXPECT_DOUBLE_EQ(one.sample(0).forceChan1().newtons(), -250.5);
    EXPECT_FALSE(one.sample(0).forceChan2());
    // One column cannot supply a plate's four cells, so this mode throws where the default mode
    // gives a sample.
    EXPECT_THROW((void)one.sample(0, Mode::centreOfPressure), FormatError);
}

TEST(ExampleRecording, ARowWithFewerFieldsMisalignsTheColumnsAndStopsTheSamples) {
    // The short row adds to column 1 only, so column 2 is one value shorter.
    const auto recording = ExampleRecording::parse("fp1,fp2\n1,10\n2\n3,30\n");
    EXPECT_THAT(recording.column(0), ElementsAre(1, 2, 3));
    EXPECT_THAT(recording.column(1), ElementsAre(10, 30));
    // Column 2 has two values, yet only the row before the short one is aligned. Its second value,
    // 30, belongs to the third row, and pairing by index would join it with 2.
    EXPECT_EQ(recording.alignedRowCount(), 1u);
    EXPECT_DOUBLE_EQ(recording.sample(0).forceChan2()->newtons(), 10);
    // Rows 1 and 2 exist but cannot be paired, which is a fault of the content; row 3 lies past
    // the end, which is a fault of the argument.
    EXPECT_THROW((void)recording.sample(1), FormatError);
    EXPECT_THROW((void)recording.sample(2), FormatError);
    EXPECT_THROW((void)recording.samples(), FormatError);
    EXPECT_THROW((void)recording.sample(3), ArgumentError);
}

TEST(ExampleRecording, SamplesFollowTheRowOrder) {
    const auto recording = ExampleRecording::parse("fp1,fp2\n1,10\n2,20\n3,30\n");
    const auto samples = recording.samples();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(recording.alignedRowCount(), 3u);
    // Row i holds i + 1 and ten times that, so the totals are 11, 22 and 33, and a swapped row
    // would show.
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_DOUBLE_EQ(samples[i].total(ForceUnit::newton), 11.0 * static_cast<double>(i + 1));
}

}  // namespace
}  // namespace vg
