/*
 * Feeds small CSV texts to CSVHelper::loadDataFromUint8List and checks the DataFrame that comes
 * back or the error thrown. The sample rate passed along also sets how many samples at the start
 * read as zero, so several tests use 1 Hz, where none is blanked. One test takes this CSV road as
 * the measure for loadDataFromColumns: both must give the same bits or the same message. The
 * random test at the end sends thousands of damaged texts through readsSoundly, which accepts a
 * well-formed frame or a FormatError and nothing else.
 */
#include "analysis/signal/csv_helper.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/errors.h"

namespace vg {
namespace {

using Values = std::vector<double>;

// A raw-force CSV as the application writes it: header, then one CR LF separated row per
// sample, no line end after the last.
std::string rawForceCsv(std::size_t samples, bool twoPlates) {
    // Row i holds 100 + i + 0.25 and 200 + i + 0.75, so a value tells its row. Quarters are exact
    // in binary, which lets the tests compare without a tolerance.
    std::string text = twoPlates ? "fp1,fp2" : "fp1";
    for (std::size_t i = 0; i < samples; ++i) {
        text += "\r\n" + std::to_string(100 + i) + ".2500";
        if (twoPlates)
            text += "," + std::to_string(200 + i) + ".75";
    }
    return text;
}

TEST(CSVHelper, BlanksTheFirstSamplesOfBothPlates) {
    const DataFrame frame = CSVHelper::loadDataFromUint8List(rawForceCsv(400, true), 960);

    ASSERT_EQ(frame.length(), 400u);
    ASSERT_TRUE(frame.fp2().has_value());
    EXPECT_EQ(frame.fs(), 960);
    // 0.3 s at 960 Hz is 288 samples: rows 0 to 287 read 0 and row 288 is the first kept, with 100
    // + 288 + 0.25 = 388.25. Rows are blanked, not removed, so length and time still count from
    // the first sample.
    for (std::size_t i = 0; i < 288; ++i) {
        ASSERT_EQ(frame.fp1()[i], 0) << i;
        ASSERT_EQ(frame.fp2().value()[i], 0) << i;
    }
    EXPECT_EQ(frame.fp1()[288], 388.25);
    EXPECT_EQ(frame.fp2().value()[288], 488.75);
    EXPECT_EQ(frame.totalForce()[399], 499.25 + 599.75);
    EXPECT_EQ(frame.time()[1], 1.0 / 960);
}

TEST(CSVHelper, ReadsOneColumnFilesWithoutPlate2) {
    const DataFrame frame = CSVHelper::loadDataFromUint8List(rawForceCsv(10, false), 10);
    EXPECT_FALSE(frame.fp2().has_value());
    EXPECT_EQ(frame.channelAmount(), 1);
    // 0.3 s at 10 Hz is 3 samples, so 100.25 to 102.25 become 0 and 103.25 is the first value to
    // survive.
    EXPECT_EQ(frame.fp1().toVector(),
              (Values{0, 0, 0, 103.25, 104.25, 105.25, 106.25, 107.25, 108.25, 109.25}));
}

TEST(CSVHelper, AcceptsTheByteFormAndLineEndVariants) {
    const std::string crlf = "fp1,fp2\r\n1,2\r\n3,4\r\n";
    const std::string lf = "fp1,fp2\n1,2\n3,4";
    const std::vector<std::uint8_t> bytes(crlf.begin(), crlf.end());

    // One text ends in CR LF and the other has no line end after its last row; both must give two
    // rows, so a final line end adds none.
    const DataFrame fromBytes = CSVHelper::loadDataFromUint8List(bytes, 1);
    const DataFrame fromLf = CSVHelper::loadDataFromUint8List(lf, 1);
    EXPECT_EQ(fromBytes.fp1().toVector(), (Values{1, 3}));
    EXPECT_EQ(fromBytes.fp2()->toVector(), (Values{2, 4}));
    EXPECT_EQ(fromLf.fp1().toVector(), fromBytes.fp1().toVector());
    EXPECT_EQ(fromLf.fp2()->toVector(), fromBytes.fp2()->toVector());
}

TEST(CSVHelper, ReadsNumbersTheWayTheWriterAndSpreadsheetsSpellThem) {
    // At 1 Hz no sample is blanked (0.3 rounds to 0).
    const DataFrame frame = CSVHelper::loadDataFromUint8List(
        "fp1\n 1.5 \nNaN\nInfinity\n-Infinity\n\"2.25\"\n-0.5\n+3\n1e3\n.5\n1e400\n-1e-400\n\n", 1);
    const Values values = frame.fp1().toVector();
    ASSERT_EQ(values.size(), 11u);
    EXPECT_EQ(values[0], 1.5);
    EXPECT_TRUE(std::isnan(values[1]));
    EXPECT_EQ(values[2], INFINITY);
    EXPECT_EQ(values[3], -INFINITY);
    EXPECT_EQ(values[4], 2.25);
    EXPECT_EQ(values[5], -0.5);
    EXPECT_EQ(values[6], 3);
    EXPECT_EQ(values[7], 1000);
    EXPECT_EQ(values[8], 0.5);
    EXPECT_EQ(values[9], INFINITY);
    EXPECT_EQ(values[10], 0);
    // -0.0 == 0 holds, so only the sign bit shows that the underflowed number kept its minus.
    EXPECT_TRUE(std::signbit(values[10]));
}

// Short decimals (the forces the application writes) take a shorter road than other numbers;
// every one must read to the very double the full decimal reading gives, the sign of zero
// included, up to and past the digits a double holds exactly.
TEST(CSVHelper, ShortDecimalsReadToTheSameDoubleAsTheFullReading) {
    // The raw engine output is reduced with % and no distribution is used, so the fixed seed gives
    // the same texts with every standard library.
    std::mt19937_64 random(11);
    // Some texts sit at the limits of a double. 9999999999.999999 without its point is
    // 9999999999999999, above 2^53 = 9007199254740992, while 999999999.999999 stays below it.
    // 4503599627370497.5 lies halfway between two doubles, and the tie goes to the even
    // 4503599627370498.
    std::vector<std::string> texts = {
        "0.0000", "-0.0000",         "0001.5000",        "999999999.999999",   "9999999999.999999",
        "0.1",    "123456789012345", "1234567890123456", "4503599627370497.5", "-2.675",
        ".25"};
    for (int digits = 1; digits <= 18; ++digits) {
        for (int k = 0; k < 40; ++k) {
            std::string text = random() % 2 == 0 ? "-" : "";
            // The number of digits before the decimal point; 0 means no point is written, as the
            // loop adds one only for i > 0. Five digits with point 2 look like 12.345.
            const int point = static_cast<int>(random() % static_cast<unsigned>(digits));
            for (int i = 0; i < digits; ++i) {
                if (i == point && i > 0)
                    text.push_back('.');
                text.push_back(static_cast<char>('0' + random() % 10));
            }
            texts.push_back(text);
        }
    }
    std::string csv = "fp1";
    for (const std::string& text : texts)
        csv += "\n" + text;
    const Values values = CSVHelper::loadDataFromUint8List(csv, 1).fp1().toVector();
    ASSERT_EQ(values.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        // The sign is taken off and multiplied back in, so that -0.0000 is expected as -1.0 × 0 =
        // -0.0, which the signbit check then tells from 0.
        const bool negative = text.front() == '-';
        double magnitude = 0;
        const char* first = text.data() + (negative ? 1 : 0);
        std::from_chars(first, text.data() + text.size(), magnitude);
        const double expected = (negative ? -1.0 : 1.0) * magnitude;
        EXPECT_EQ(values[i], expected) << text;
        EXPECT_EQ(std::signbit(values[i]), std::signbit(expected)) << text;
    }
}

TEST(CSVHelper, ExtraFieldsAreIgnoredAndBlankLinesSkipped) {
    // The header fixes the number of plates: under fp1 alone the 9 is dropped and creates no plate
    // 2.
    const DataFrame oneColumn = CSVHelper::loadDataFromUint8List("fp1\n1\n2,9\n\n3\n", 1);
    EXPECT_FALSE(oneColumn.fp2().has_value());
    EXPECT_EQ(oneColumn.fp1().toVector(), (Values{1, 2, 3}));

    // The third field is not read as a number, or its x would be refused like letters in a plate's
    // field.
    const DataFrame twoColumns = CSVHelper::loadDataFromUint8List("fp1,fp2\n1,2,x\r\n\r\n3,4", 1);
    EXPECT_EQ(twoColumns.fp2()->toVector(), (Values{2, 4}));
}

struct MalformedCase {
    const char* name;
    std::string bytes;
    // Decides the length of the blanked start. 10 Hz blanks 3 samples, more than the two rows of
    // that case; 1e308 Hz would blank about 3e307, more than a 64-bit count can hold, and must
    // still end in the ordinary message.
    double sampleRate;
    const char* message;
};

TEST(CSVHelper, MalformedFilesFailWithAClearMessage) {
    const std::vector<MalformedCase> cases = {
        {"empty file", "", 960, "No rows found in .csv"},
        {"header only", "fp1,fp2", 960, "No rows found in .csv"},
        {"header and line end", "fp1,fp2\r\n", 960, "No rows found in .csv"},
        {"blank lines only", "fp1\n\n \r\n", 1, "No rows found in .csv"},
        {"row without plate 2", "fp1,fp2\n1,2\n3\n4,5", 1, "fp1.size != fp2 size"},
        {"last row without plate 2", "fp1,fp2\r\n1,2\r\n3\r\n", 1, "fp1.size != fp2 size"},
        {"letters", "fp1\n1\nabc", 1, "Field 1 on line 3 of .csv is not a number: \"abc\""},
        {"letters in plate 2", "fp1,fp2\n1,x\n", 1,
         "Field 2 on line 2 of .csv is not a number: \"x\""},
        {"empty plate-2 field", "fp1,fp2\n1,\n", 1,
         "Field 2 on line 2 of .csv is not a number: \"\""},
        {"two numbers in a field", "fp1\n1 2", 1,
         "Field 1 on line 2 of .csv is not a number: \"1 2\""},
        {"C spelling of infinity", "fp1\ninf", 1,
         "Field 1 on line 2 of .csv is not a number: \"inf\""},
        {"hexadecimal", "fp1\n0x10", 1, "Field 1 on line 2 of .csv is not a number: \"0x10\""},
        {"quoted line feed", "fp1\n5\n\"1\n2\"\n3", 1,
         "Field 1 on line 3 of .csv is not a number: \"1\n2\""},
        {"long field", "fp1\n" + std::string(40, 'a'), 1,
         "Field 1 on line 2 of .csv is not a number: \"aaaaaaaaaaaaaaaaaaaaaaaa…\""},
        {"cut inside a character", "fp1\n" + std::string(23, 'a') + "\xC3\xA9zzz", 1,
         "Field 1 on line 2 of .csv is not a number: \"aaaaaaaaaaaaaaaaaaaaaaa…\""},
        {"invalid byte", "fp1\n1\n\xFF", 1, "The .csv file is not valid UTF-8 text"},
        {"overlong encoding", "fp1\n\xC0\xB1", 1, "The .csv file is not valid UTF-8 text"},
        {"encoded surrogate", "fp1\n\xED\xA0\x80", 1, "The .csv file is not valid UTF-8 text"},
        {"truncated sequence", "fp1\n1\xE2\x82", 1, "The .csv file is not valid UTF-8 text"},
        {"shorter than the blanked start", "fp1\n1\n2", 10,
         "Too few rows in .csv: 2 samples are shorter than the 0.3 s blanked at the start of "
         "a recording"},
        {"absurd sample rate", "fp1\n1", 1e308,
         "Too few rows in .csv: 1 sample is shorter than the 0.3 s blanked at the start of "
         "a recording"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CSVHelper::loadDataFromUint8List(c.bytes, c.sampleRate);
            ADD_FAILURE() << "read without an error";
        } catch (const FormatError& error) {
            // Only FormatError is caught; another exception type escapes the loop and fails the
            // test, so the type is checked along with the text.
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(CSVHelper, RefusesSampleRatesThatAreNotPositive) {
    // A bad rate is an ArgumentError, unlike the FormatError of a bad file. NaN is listed because
    // a test such as rate <= 0 is false for it.
    for (double rate : {0.0, -960.0, double(NAN), double(INFINITY)})
        EXPECT_THROW(CSVHelper::loadDataFromUint8List("fp1\n1", rate), ArgumentError) << rate;
}

// Reads `bytes` and checks that it either fails with a FormatError or gives a well-formed
// frame. Returns whether it read.
bool readsSoundly(const std::string& bytes, double sampleRate) {
    // ASSERT macros return without a value and cannot stand in a function returning bool, so
    // failed checks are recorded with EXPECT and the function goes on.
    try {
        const DataFrame frame = CSVHelper::loadDataFromUint8List(bytes, sampleRate);
        EXPECT_GT(frame.length(), 0u);
        EXPECT_EQ(frame.fp1().size(), frame.length());
        EXPECT_EQ(frame.totalForce().size(), frame.length());
        if (frame.fp2()) {
            EXPECT_EQ(frame.fp2()->size(), frame.length());
        }
        for (std::size_t i = 0; i < frame.length(); ++i) {
            const double sum = frame.fp1()[i] + frame.fp2At(i).value_or(0);
            const double total = frame.totalForce()[i];
            // Infinity plus minus infinity is NaN, which equals nothing, so NaN on both sides is
            // accepted separately. NaN on one side alone still fails.
            if (!(total == sum || (std::isnan(total) && std::isnan(sum))))
                ADD_FAILURE() << "total force differs from the plates at row " << i;
        }
        return true;
    } catch (const FormatError&) {
        return false;
    }
}

// Random bytes, random cuts and random edits of a valid file never crash, hang or read
// outside the text; every outcome is a well-formed frame or a FormatError.
// Columns that the CSV writer would turn into a file the reader refuses are refused with the
// reader's own message; the others give the reader's frame, rounding and non-finite forces
// included.
TEST(CSVHelper, ColumnsReadAsTheirCsvWouldBe) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        ForceColumns columns;
        double rate;
    };
    const auto ramp = [](std::size_t count, bool second) {
        ForceColumns columns;
        for (std::size_t i = 0; i < count; ++i) {
            columns.cha1.push_back(100.03125 + 0.123456789 * static_cast<double>(i));
            columns.cha2.push_back(second ? std::optional<double>(-0.00004 * static_cast<double>(i))
                                          : std::nullopt);
        }
        return columns;
    };
    // The altered samples, 350 and 390 to 393, lie past the 288 that 960 Hz blanks; earlier ones
    // could be hidden by the zeros.
    ForceColumns gap = ramp(400, true);
    gap.cha2[350].reset();
    ForceColumns lateSecond = ramp(400, false);
    lateSecond.cha2[350] = 5.0;
    ForceColumns odd = ramp(400, true);
    odd.cha1[390] = nan;
    odd.cha1[391] = -inf;
    odd.cha2[392] = -nan;
    odd.cha2[393] = 1e22;
    ForceColumns shortCha2 = ramp(400, true);
    shortCha2.cha2.resize(399);
    const Case cases[] = {{"two plates", ramp(400, true), 960},
                          {"one plate", ramp(400, false), 960},
                          {"a sample without plate 2", gap, 960},
                          {"plate 2 only later", lateSecond, 960},
                          {"non-finite and huge forces", odd, 960},
                          {"plate-2 column shorter", shortCha2, 960},
                          {"no samples", ForceColumns{}, 960},
                          {"shorter than the blanked start", ramp(100, true), 960},
                          {"no rate", ramp(400, true), 0},
                          {"another rate", ramp(400, true), 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expectedError;
        std::optional<DataFrame> expected;
        // The reference run writes the columns, reads the text back and keeps either the frame or
        // the message. std::exception covers a refusal by the writer as well as by the reader.
        try {
            expected = CSVHelper::loadDataFromUint8List(
                CsvExportUtils::exportForceDataToCsv(2, DeviceType::plate, c.columns), c.rate);
        } catch (const std::exception& e) {
            expectedError = e.what();
        }
        try {
            const DataFrame frame = CSVHelper::loadDataFromColumns(c.columns, c.rate);
            ASSERT_TRUE(expected.has_value()) << "the CSV reader refuses: " << expectedError;
            // Bits are compared because == finds NaN unequal to itself and -0.0 equal to 0.0. The
            // size check comes first so that memcmp cannot read past the shorter column.
            const auto sameBits = [](const FrameColumn& a, const FrameColumn& b) {
                return a.size() == b.size() &&
                       std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
            };
            EXPECT_TRUE(sameBits(frame.fp1(), expected->fp1()));
            ASSERT_EQ(frame.fp2().has_value(), expected->fp2().has_value());
            if (frame.fp2()) {
                EXPECT_TRUE(sameBits(*frame.fp2(), *expected->fp2()));
            }
            EXPECT_EQ(frame.fs(), expected->fs());
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), expectedError);
        }
    }
}

TEST(CSVHelper, SurvivesRandomAndDamagedInput) {
    std::mt19937 random(20240611);
    // Gives 0 to n - 1. n must be at least 1, since 0 - 1 wraps round to the largest size_t.
    const auto below = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    // Mostly the characters a CSV is made of, so that the tokenizer is exercised, not only the
    // UTF-8 check.
    const std::string alphabet = "0123456789.,-+eE\n\r\" NaInfity";
    const auto randomByte = [&]() -> char {
        return below(4) == 0 ? static_cast<char>(below(256)) : alphabet[below(alphabet.size())];
    };
    // At 960 Hz none of the texts below can be read, as they hold far fewer rows than the 288
    // blanked samples; the lower rates let the readable ones through.
    const std::vector<double> rates = {1, 3, 10, 960};
    const std::string valid = rawForceCsv(40, true);

    int read = 0;
    int refused = 0;
    const auto check = [&](const std::string& bytes) {
        (readsSoundly(bytes, rates[below(rates.size())]) ? read : refused) += 1;
    };

    for (int i = 0; i < 1500; ++i) {
        std::string bytes(below(120), '\0');
        for (char& byte : bytes)
            byte = randomByte();
        if (below(2) == 0)
            bytes.insert(0, "fp1,fp2\n");
        check(bytes);
    }
    for (int i = 0; i < 1500; ++i)
        check(valid.substr(0, below(valid.size() + 1)));
    for (int i = 0; i < 1500; ++i) {
        std::string bytes = valid;
        for (std::size_t edits = 1 + below(4); edits > 0; --edits) {
            const std::size_t at = below(bytes.size());
            switch (below(3)) {
                case 0:
                    bytes[at] = randomByte();
                    break;
                case 1:
                    bytes.insert(at, 1, randomByte());
                    break;
                default:
                    bytes.erase(at, 1 + below(8));
                    break;
            }
            // below(bytes.size()) needs a non-empty string. Four edits remove at most 32 of the
            // 687 bytes, so the guard matters only if the valid file is made much shorter.
            if (bytes.empty())
                break;
        }
        check(bytes);
    }
    // Out of 4500 texts, both outcomes must be common, so a reader that refuses or accepts
    // everything cannot pass.
    EXPECT_GT(read, 500);
    EXPECT_GT(refused, 500);
}

}  // namespace
}  // namespace vg
