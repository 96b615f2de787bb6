/*
 * Checks RawData, which holds force series, on its way to and from CSV text and JSON, and then the
 * basic behaviour of ResultTrial, which can hold such data. CSV carries only the force channels,
 * so on reading the total is summed again and the time axis is built from the sample rate passed
 * in; JSON may bring its own time and total. CSV text without usable rows and JSON series that are
 * too short end in FormatError, wrong JSON types in TypeError, and short series given to the
 * constructor in ArgumentError.
 */
#include "core/raw_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/errors.h"
#include "core/result_trial.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr double kRawDataNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Drops every carriage return, also one that is not followed by a line feed, so one text can be
// read with both kinds of line end.
std::string withLfOnly(std::string text) {
    std::string lf;
    for (char c : text) {
        if (c != '\r')
            lf.push_back(c);
    }
    return lf;
}

TEST(RawDataCsv, OneChannelRowsHaveTwoDecimalsJoinedByCrLf) {
    // The arguments are fp1, the optional fp2, the total force and the sample rate; only the force
    // channels reach the file. The last row has no line end after it.
    const RawData data({1, 2.3456, kRawDataNaN}, std::nullopt, {1, 2.3456, kRawDataNaN}, 1000);
    EXPECT_EQ(data.toCsvBytes(), "fp1\r\n1.00\r\n2.35\r\nNaN");
}

TEST(RawDataCsv, TwoChannelRowsHaveFourAndTwoDecimals) {
    // With two channels fp1 gets four decimals, where alone it gets two. The exact half 2.125 is
    // rounded away from zero to 2.13, and 2e21 is written in exponent form.
    const RawData data({1.23456, -0.5, 0.00005, 2e21}, std::vector<double>{2.125, -3, kInf, -kInf},
                       {0, 0, 0, 0}, 1000);
    EXPECT_EQ(data.toCsvBytes(),
              "fp1,fp2\r\n1.2346,2.13\r\n-0.5000,-3.00\r\n0.0001,Infinity\r\n2e+21,-Infinity");
}

// The file keeps what was measured: a small negative force keeps its minus, also where the
// digits written are all zeros. Screens drop that sign; files do not.
TEST(RawDataCsv, NegativeForcesThatRoundToZeroKeepTheirSign) {
    const RawData one({-0.004, -0.0}, std::nullopt, {0, 0}, 1000);
    EXPECT_EQ(one.toCsvBytes(), "fp1\r\n-0.00\r\n-0.00");
    const RawData two({-0.00004}, std::vector<double>{-0.004}, {0}, 1000);
    EXPECT_EQ(two.toCsvBytes(), "fp1,fp2\r\n-0.0000,-0.00");
}

TEST(RawDataCsv, EmptySeriesWriteOnlyTheHeader) {
    EXPECT_EQ(RawData::empty().toCsvBytes(), "fp1");
    // An empty fp2 is still a second channel: its presence, not its length, puts it in the header.
    EXPECT_EQ(RawData({}, std::vector<double>{}, {}, 960).toCsvBytes(), "fp1,fp2");
}

TEST(RawDataCsv, TwoChannelRoundTripKeepsTheWrittenPrecision) {
    // The zeros passed as total force do not survive the trip, because reading sums the channels
    // again: 100.1235 + 90.46 in the first row. Values return as rounded on writing, so 0.004 in
    // fp2 comes back as 0.0.
    const RawData written({100.123456, 250.5, -1.00004}, std::vector<double>{90.456, 0.004, 12},
                          {0, 0, 0}, 500);
    const RawData read = RawData::fromCsv(written.toCsvBytes(), 500);
    EXPECT_THAT(read.fp1(), ElementsAre(100.1235, 250.5, -1.0000));
    ASSERT_TRUE(read.fp2());
    EXPECT_THAT(*read.fp2(), ElementsAre(90.46, 0.0, 12.0));
    EXPECT_THAT(read.totalForce(), ElementsAre(100.1235 + 90.46, 250.5, -1.0 + 12.0));
    EXPECT_THAT(read.time(), ElementsAre(0.0, 1.0 / 500, 2.0 / 500));
    EXPECT_EQ(read.sampleRate(), 500);
    // Writing what was read gives the same bytes again.
    EXPECT_EQ(read.toCsvBytes(), written.toCsvBytes());
}

TEST(RawDataCsv, OneChannelRoundTripHasNoPlateTwo) {
    const RawData written({5.556, kRawDataNaN, 1e22}, std::nullopt, {0, 0, 0}, 1000);
    const RawData read = RawData::fromCsv(written.toCsvBytes(), 1000);
    EXPECT_FALSE(read.fp2());
    // NaN is unequal to itself, so the values are checked one by one instead of comparing whole
    // vectors.
    ASSERT_EQ(read.fp1().size(), 3u);
    EXPECT_EQ(read.fp1()[0], 5.56);
    EXPECT_TRUE(std::isnan(read.fp1()[1]));
    EXPECT_EQ(read.fp1()[2], 1e22);
    EXPECT_EQ(read.totalForce().size(), 3u);
    EXPECT_EQ(read.totalForce()[0], read.fp1()[0]);
    EXPECT_EQ(read.toCsvBytes(), written.toCsvBytes());
}

TEST(RawDataCsv, CrLfAndLfFilesReadToTheSameValues) {
    // The first two files differ only in the final line end, which must not add a fourth row.
    const std::vector<std::string> files = {
        "fp1,fp2\r\n1.5000,2.25\r\n-3.1250,NaN\r\n7.0000,-Infinity",
        "fp1,fp2\r\n1.5000,2.25\r\n-3.1250,NaN\r\n7.0000,-Infinity\r\n",  // final line end
        "fp1\r\n1.5\r\n-3.125\r\n7",
    };
    for (const std::string& crlf : files) {
        SCOPED_TRACE(crlf);
        const RawData a = RawData::fromCsv(crlf, 960);
        const RawData b = RawData::fromCsv(withLfOnly(crlf), 960);
        // Compares written bytes because fp2 holds NaN in two of the files, and comparing those
        // vectors directly would fail even for the same content.
        EXPECT_EQ(a.toCsvBytes(), b.toCsvBytes());
        EXPECT_EQ(a.fp1().size(), 3u);
        EXPECT_EQ(a.fp1(), b.fp1());
        EXPECT_EQ(a.fp2().has_value(), b.fp2().has_value());
        EXPECT_EQ(a.time(), b.time());
    }
}

TEST(RawDataCsv, FieldsThatAreNotNumbersReadAsZero) {
    // The whole field must be a number once white space and quotes are removed, so 12abc gives 0
    // and not 12. Infinity has to be spelled out; inf and nan read as 0.
    const std::vector<std::pair<std::string, double>> cases = {
        {"12.5", 12.5},     {"  -12.5\t", -12.5},
        {"\"3.5\"", 3.5},   {"+2", 2},
        {".5", 0.5},        {"2.", 2},
        {"1e3", 1000},      {"-1.5E-2", -0.015},
        {"Infinity", kInf}, {"-Infinity", -kInf},
        {"abc", 0},         {"", 0},
        {"1,5", 1},  // the comma separates fields
        {"0x10", 0},        {"inf", 0},
        {"nan", 0},         {"1e", 0},
        {"--1", 0},         {"1.2.3", 0},
        {"12abc", 0},       {"\"a,b\"", 0},
    };
    for (const auto& [field, value] : cases) {
        SCOPED_TRACE(field);
        // For the empty field this text is a header and one empty line, which still counts as a
        // row and reads as 0.
        const RawData data = RawData::fromCsv("fp1\n" + field + "\n", 1000);
        ASSERT_EQ(data.fp1().size(), 1u);
        EXPECT_EQ(data.fp1()[0], value);
    }
    const RawData nan = RawData::fromCsv("fp1\r\nNaN\r\n", 1000);
    EXPECT_TRUE(std::isnan(nan.fp1()[0]));
}

TEST(RawDataCsv, QuotedFieldsMayHoldSeparatorsAndLineEnds) {
    // Inside quotes a line end belongs to the field and a doubled quote stands for one quote, so
    // two rows follow the header, not three.
    const RawData data = RawData::fromCsv("fp1,fp2\n\"1\n\",\"2\"\"\"\n3,4", 1000);
    // "1\n" is a number once white space is removed; 2" is not.
    EXPECT_THAT(data.fp1(), ElementsAre(1.0, 3.0));
    EXPECT_THAT(*data.fp2(), ElementsAre(0.0, 4.0));
}

TEST(RawDataCsv, MalformedFilesGiveClearErrors) {
    // A header alone has no rows, with or without a line end. In a two-channel file, a row with
    // one field or an empty line adds to fp1 but not to fp2: 1,2 then 3 then 4,5 leaves three
    // values against two.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "No rows found in .csv"},
        {"fp1", "No rows found in .csv"},
        {"fp1,fp2", "No rows found in .csv"},
        {"fp1\r\n", "No rows found in .csv"},
        {"fp1\n", "No rows found in .csv"},
        {"1.00\r2.00\r3.00", "No rows found in .csv"},  // CR alone does not end a line
        {"fp1,fp2\r\n1,2\r\n3\r\n4,5", "fp1.size != fp2 size"},
        {"fp1,fp2\r\n1,2\r\n\r\n", "fp1.size != fp2 size"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            RawData::fromCsv(text, 1000);
            // Reached only when nothing was thrown; without it such a case would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(RawDataCsv, RowsLongerThanTheFirstKeepTheirFirstFields) {
    // Surplus fields are ignored and do not create a channel: the row 2,9,9 gives 2 and fp2 stays
    // absent.
    const RawData oneChannel = RawData::fromCsv("fp1\n1\n2,9,9\n\n3", 1000);
    EXPECT_FALSE(oneChannel.fp2());
    EXPECT_THAT(oneChannel.fp1(), ElementsAre(1.0, 2.0, 0.0, 3.0));  // the empty line reads as 0
    const RawData twoChannel = RawData::fromCsv("fp1,fp2\n1,2,3\n4,5", 1000);
    EXPECT_THAT(*twoChannel.fp2(), ElementsAre(2.0, 5.0));
}

TEST(RawData, ConstructorBuildsTheTimeAxisAndRefusesShortSeries) {
    const RawData data({1, 2, 3}, std::vector<double>{4, 5, 6}, {5, 7, 9}, 4);
    EXPECT_THAT(data.time(), ElementsAre(0.0, 0.25, 0.5));
    EXPECT_EQ(data.sampleCount(), 3u);

    // fp2, the total and the time, tried here in turn, may not be shorter than fp1.
    EXPECT_THROW(RawData({1, 2, 3}, std::vector<double>{4, 5}, {5, 7, 9}, 4), ArgumentError);
    EXPECT_THROW(RawData({1, 2, 3}, std::nullopt, {5, 7}, 4), ArgumentError);
    EXPECT_THROW(RawData::withTime(4, {0, 1}, {1, 2, 3}, std::nullopt, {1, 2, 3}), ArgumentError);
    // withTime() keeps the axis as given: it is neither shifted to start at 0 nor worked out from
    // the rate, which may be 0.
    const RawData given = RawData::withTime(0, {5, 6}, {1, 2}, std::nullopt, {1, 2});
    EXPECT_THAT(given.time(), ElementsAre(5.0, 6.0));
    EXPECT_EQ(given.sampleRate(), 0);

    const RawData empty = RawData::empty();
    EXPECT_EQ(empty.sampleRate(), 0);
    EXPECT_TRUE(empty.time().empty() && empty.fp1().empty() && empty.totalForce().empty());
    EXPECT_FALSE(empty.fp2());
}

TEST(RawDataJson, ListFormWithTimeStartsAtZero) {
    const RawData data = RawData::fromJson(
        Json::parse(R"({"fp1": [1, 2.5, 3], "fp2": [4, 5, 6], "total_force": [5, 7.5, 9],
                        "time": [5.0, 5.001, 5.002]})"),
        1000);
    EXPECT_THAT(data.fp1(), ElementsAre(1.0, 2.5, 3.0));
    EXPECT_THAT(*data.fp2(), ElementsAre(4.0, 5.0, 6.0));
    EXPECT_THAT(data.totalForce(), ElementsAre(5.0, 7.5, 9.0));
    ASSERT_EQ(data.time().size(), 3u);
    EXPECT_EQ(data.time()[0], 0);
    // Moving the axis to 0 means subtracting 5.0 from 5.001, which leaves a rounding error, hence
    // the tolerance.
    EXPECT_NEAR(data.time()[1], 0.001, 1e-12);
    EXPECT_NEAR(data.time()[2], 0.002, 1e-12);
    EXPECT_EQ(data.sampleRate(), 1000);
}

TEST(RawDataJson, MissingMembersTakeTheirDefaults) {
    const RawData oneChannel = RawData::fromJson(Json::parse(R"({"fp1": [1, 2, 3]})"), 1000);
    EXPECT_FALSE(oneChannel.fp2());
    EXPECT_EQ(oneChannel.totalForce(), oneChannel.fp1());
    EXPECT_THAT(oneChannel.time(), ElementsAre(0.0, 0.001, 0.002));

    // fp1 sets the length, so the surplus 99 is ignored and the sums are 1 + 3 and 2 + 4. A null
    // time counts as missing, and the axis comes from the rate of 2.
    const RawData summed =
        RawData::fromJson(Json::parse(R"({"fp1": [1, 2], "fp2": [3, 4, 99], "time": null})"), 2);
    EXPECT_THAT(summed.totalForce(), ElementsAre(4.0, 6.0));
    EXPECT_THAT(summed.time(), ElementsAre(0.0, 0.5));

    const RawData nothing = RawData::fromJson(Json::object(), 960);
    EXPECT_TRUE(nothing.fp1().empty() && nothing.time().empty() && nothing.totalForce().empty());
}

TEST(RawDataJson, ColumnFormReadsMemberValuesInOrder) {
    // The axis comes from the time values, 0.75 - 0.5 = 0.25, and not from the rate of 1000.
    const RawData data =
        RawData::fromJson(Json::parse(R"({"fp1": {"0": 1, "1": 2}, "fp2": {"0": 10, "1": 20},
                        "time": {"0": 0.5, "1": 0.75}})"),
                          1000);
    EXPECT_THAT(data.fp1(), ElementsAre(1.0, 2.0));
    EXPECT_THAT(*data.fp2(), ElementsAre(10.0, 20.0));
    EXPECT_THAT(data.totalForce(), ElementsAre(11.0, 22.0));
    EXPECT_THAT(data.time(), ElementsAre(0.0, 0.25));
}

TEST(RawDataJson, MalformedMapsGiveErrorsWithoutReadingPastASeries) {
    // The form of fp1 binds the others: a list with a column as total, or a column with a list as
    // time, is refused. The column form also requires time, which the list form can do without.
    const std::vector<std::pair<const char*, const char*>> typeErrors = {
        {R"([1, 2])", "must be an object"},
        {R"({"fp1": "1,2"})", "\"fp1\""},
        {R"({"fp1": [1, "2"]})", "entry 1 must be a number"},
        {R"({"fp1": [1, null]})", "entry 1 must be a number"},
        {R"({"fp1": [1], "fp2": [true]})", "\"fp2\""},
        {R"({"fp1": [1], "total_force": {"0": 1}})", "\"total_force\""},
        {R"({"fp1": {"0": 1}})", "\"time\" is missing"},
        {R"({"fp1": {"0": 1}, "time": [0]})", "\"time\""},
        {R"({"fp1": {"0": [1]}, "time": {"0": 0}})", "\"fp1\""},
    };
    for (const auto& [map, message] : typeErrors) {
        SCOPED_TRACE(map);
        try {
            RawData::fromJson(Json::parse(map), 1000);
            ADD_FAILURE() << "no error";
        } catch (const TypeError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message));
        }
    }
    const std::vector<std::pair<const char*, const char*>> shortSeries = {
        {R"({"fp1": [1, 2, 3], "fp2": [1, 2]})", "fp2 has 2 values, fewer than the 3 of fp1"},
        {R"({"fp1": [1, 2, 3], "total_force": [1]})", "total_force has 1 values"},
        {R"({"fp1": [1, 2, 3], "time": []})", "time has 0 values"},
    };
    for (const auto& [map, message] : shortSeries) {
        SCOPED_TRACE(map);
        try {
            RawData::fromJson(Json::parse(map), 1000);
            ADD_FAILURE() << "no error";
        } catch (const FormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message));
        }
    }
}

// Adds nothing to ResultTrial but two ways to construct it, so the tests below see the behaviour
// of the base class.
class FixtureResult : public ResultTrial {
  public:
    FixtureResult() = default;
    explicit FixtureResult(Date date) : ResultTrial(date) {}
};

TEST(ResultTrial, BaseConstructorGivesTheInitialValues) {
    // Taken before construction, so the default date, which is the current time, cannot be
    // earlier.
    const auto before = std::chrono::system_clock::now();
    const FixtureResult result;
    EXPECT_EQ(result.storedFirebasePath(), "");
    EXPECT_FALSE(result.comment);
    EXPECT_TRUE(result.tags.empty());
    EXPECT_FALSE(result.isArchived);
    EXPECT_FALSE(result.importedFromExcelFile);
    EXPECT_EQ(result.sampleRate, 960);
    EXPECT_FALSE(result.pathToRawCsv);
    EXPECT_FALSE(result.appVersion);
    EXPECT_EQ(result.deviceSerial, "");
    EXPECT_FALSE(result.recordingComment);
    EXPECT_FALSE(result.rawData());
    EXPECT_GE(result.date, before);

    const ResultTrial::Date fixed{std::chrono::milliseconds(1'700'000'000'000)};
    EXPECT_EQ(FixtureResult(fixed).date, fixed);
}

TEST(ResultTrial, FirebasePathNeedsSevenParts) {
    FixtureResult result;
    try {
        (void)result.firebasePath();
        ADD_FAILURE() << "no error";
    } catch (const StateError& error) {
        EXPECT_STREQ(error.what(),
                     "Firebase path not set for this trial. This should have been set when the "
                     "trial was created or loaded from Firebase.");
    }

    // Setting a path does not check it; firebasePath() does. Split at the slashes this one has six
    // parts, one short of seven, yet storedFirebasePath() still returns it as it was set.
    result.setFirebasePath("organisations/o1/athletes/a1/recordings/r1");
    try {
        (void)result.firebasePath();
        ADD_FAILURE() << "no error";
    } catch (const StateError& error) {
        EXPECT_STREQ(error.what(),
                     "Firebase path is not in the expected format: "
                     "organisations/o1/athletes/a1/recordings/r1");
    }
    EXPECT_EQ(result.storedFirebasePath(), "organisations/o1/athletes/a1/recordings/r1");

    result.setFirebasePath("organisations/o1/athletes/a1/recordings/r1/jumps");
    EXPECT_EQ(result.firebasePath(), "organisations/o1/athletes/a1/recordings/r1/jumps");
}

TEST(ResultTrial, HoldsSharedRawData) {
    FixtureResult result;
    // The trial shares this object and returns the same pointer, so the equality below compares
    // identity, not content. Setting nullptr clears it again.
    auto data = std::make_shared<const RawData>(RawData::fromCsv("fp1\r\n1\r\n2", 2));
    result.setRawData(data);
    EXPECT_EQ(result.rawData(), data);
    EXPECT_THAT(result.rawData()->fp1(), ElementsAre(1.0, 2.0));
    result.setRawData(nullptr);
    EXPECT_FALSE(result.rawData());
}

}  // namespace
}  // namespace vg
