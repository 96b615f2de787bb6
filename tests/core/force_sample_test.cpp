/*
 * Checks the value types behind a force reading: a sample with its optional second channel, load
 * cells and time, the centre of pressure worked out from the cells, and the text forms. Each test
 * builds its own objects and shares nothing with the others. Simple numbers are compared by plain
 * equality, while values such as a negative zero or a NaN are compared by bit pattern. The load
 * cells tie the types together, since a sample splits them by plate and each plate position is a
 * weighted mean of four cells.
 */
#include "core/force_sample.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/peak_pair.h"

namespace vg {

// GoogleTest finds this printer by argument-dependent lookup, which does not look into the unnamed
// namespace, so it has to stand in vg itself for failed position checks to print readable text.
void PrintTo(const OffsetOrv& offset, std::ostream* out) {
    *out << offset.toString();
}

namespace {

TEST(ForceSample, OneChannelSampleHasNoSecondChannel) {
    const ForceSample sample(981);
    EXPECT_FALSE(sample.cha2(ForceUnit::newton));
    EXPECT_EQ(sample.total(ForceUnit::newton), sample.cha1(ForceUnit::newton));
    // 981 N divided by 9.81 gives 100 kg.
    EXPECT_DOUBLE_EQ(sample.total(ForceUnit::kilogram), 100.0);
    EXPECT_FALSE(sample.sampleTimeSec());
    EXPECT_FALSE(sample.cha1Cop());
}

TEST(ForceSample, TwoChannelsAddUp) {
    ForceSample sample(400, 500, std::nullopt, 1.5);
    EXPECT_EQ(sample.totalForceNewton(), ForceValue(900));
    EXPECT_EQ(sample.cha2(ForceUnit::newton), 500);
    EXPECT_DOUBLE_EQ(*sample.cha2(ForceUnit::lbs), 500 / 4.448);
    EXPECT_EQ(sample.sampleTimeSec(), 1.5);
}

// Every combination of the optional parts comes back as it went in, bit for bit (a negative
// zero and a NaN payload included), and a time can be set and cleared again.
TEST(ForceSample, KeepsEveryOptionalPartExactly) {
    // Plain == would call 0.0 and -0.0 equal and a NaN unequal to itself, so the raw 64 bits are
    // compared instead.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    const double oddNan = std::bit_cast<double>(std::uint64_t{0x7ff8'0000'0000'1234});
    const std::vector<std::optional<double>> times{std::nullopt, 0.0, 299.9989583333};
    const std::vector<std::optional<double>> channel2{std::nullopt, -0.0, oddNan, 812.3456};
    // An empty LoadCells differs from no cells at all: it must come back present with size 0.
    const std::vector<std::optional<LoadCells>> cellSets{std::nullopt, LoadCells{},
                                                         LoadCells{1.5, -0.0, 3e-300, 4},
                                                         LoadCells{1, 2, 3, 4, 5, 6, 7, oddNan}};
    for (const auto& time : times) {
        for (const auto& cha2 : channel2) {
            for (const auto& cells : cellSets) {
                const ForceSample sample(-0.0, cha2, cells, time);
                // The -1 stands for absent cells, so a failure message can tell them from an empty
                // set, which prints 0.
                const auto where = ::testing::Message()
                                   << "time " << time.has_value() << " cha2 " << cha2.has_value()
                                   << " cells " << (cells ? int(cells->size()) : -1);
                EXPECT_EQ(bits(sample.forceChan1().newtons()), bits(-0.0)) << where;
                // Presence is asserted before the value is read, because dereferencing an empty
                // optional is undefined.
                ASSERT_EQ(sample.sampleTimeSec().has_value(), time.has_value()) << where;
                if (time) {
                    EXPECT_EQ(bits(*sample.sampleTimeSec()), bits(*time)) << where;
                }
                ASSERT_EQ(sample.forceChan2().has_value(), cha2.has_value()) << where;
                if (cha2) {
                    EXPECT_EQ(bits(sample.forceChan2()->newtons()), bits(*cha2)) << where;
                }
                const std::optional<LoadCells> back = sample.loadCellValues();
                ASSERT_EQ(back.has_value(), cells.has_value()) << where;
                if (!cells)
                    continue;
                ASSERT_EQ(back->size(), cells->size()) << where;
                for (std::size_t k = 0; k < cells->size(); ++k)
                    EXPECT_EQ(bits((*back)[k]), bits((*cells)[k])) << where << " cell " << k;
            }
        }
    }

    ForceSample sample(100, 200, LoadCells{1, 2, 3, 4});
    sample.setSampleTimeSec(1.25);
    EXPECT_EQ(sample.sampleTimeSec(), 1.25);
    // Clearing the time must leave the second channel and the cells as they were.
    sample.setSampleTimeSec(std::nullopt);
    EXPECT_FALSE(sample.sampleTimeSec());
    EXPECT_EQ(sample.forceChan2(), ForceValue(200));
    EXPECT_EQ(sample.loadCellValues(), (LoadCells{1, 2, 3, 4}));
}

TEST(ForceSample, PlatePositionsNeedFourAndEightCells) {
    EXPECT_FALSE(ForceSample(0, 0, LoadCells{1, 2, 3}).cha1Cop());
    // From four to seven cells only the first plate is complete, so only it has a position.
    for (int cells = 4; cells < 8; ++cells) {
        std::vector<double> values(cells, 100.0);
        const ForceSample sample(0, 0, LoadCells(values));
        EXPECT_TRUE(sample.cha1Cop()) << cells;
        EXPECT_FALSE(sample.cha2Cop()) << cells;
    }
    // Cells 0 to 3 belong to the first plate and 4 to 7 to the second, so index 6 is the third
    // cell of plate two, at (320, 460).
    const ForceSample both(0, 0, LoadCells{100, 0, 0, 0, 0, 0, 100, 0});
    EXPECT_EQ(both.cha1Cop()->position(), OffsetOrv(30, 40));
    EXPECT_EQ(both.cha2Cop()->position(), OffsetOrv(320, 460));
}

TEST(CopCoordinate, WeightedCellPositions) {
    struct Case {
        double f0, f1, f2, f3;
        OffsetOrv expected;
    };
    // The corners in cell order are (30, 40), (320, 40), (320, 460) and (30, 460), and the result
    // is the sum of force × corner over the total force. Under 20 N in total the plate centre
    // (175, 250) is given instead. For -10, 20, 20, 0 the total is 30 N, so x = (-300 + 6400 +
    // 6400) / 30 and y = (-400 + 800 + 9200) / 30 = 320.
    const Case cases[] = {
        {10, 5, 2, 2, {175, 250}},              // 19 N: below the load floor
        {100, 0, 0, 0, {30, 40}},               // all on cell 0
        {50, 50, 50, 50, {175, 250}},           // evenly loaded
        {0, 100, 100, 0, {320, 250}},           // right edge
        {-10, 20, 20, 0, {12500.0 / 30, 320}},  // negative cells count as they are
        {5, 5, 5, 5, {175, 250}},               // exactly 20 N is enough, and balanced
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CopCoordinate::calculatePlateCOPMm(c.f0, c.f1, c.f2, c.f3), c.expected)
            << c.f0 << " " << c.f1 << " " << c.f2 << " " << c.f3;
    }
    // One NaN cell has to spoil both coordinates and must not be mistaken for a load below the
    // floor.
    const OffsetOrv nan = CopCoordinate::calculatePlateCOPMm(std::nan(""), 10, 10, 10);
    EXPECT_TRUE(std::isnan(nan.dx()) && std::isnan(nan.dy()));
}

TEST(LoadCells, KeepsAtMostEightValues) {
    const std::vector<double> nine{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const LoadCells cells(nine);
    EXPECT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[7], 8);
    EXPECT_EQ(cells, (LoadCells{1, 2, 3, 4, 5, 6, 7, 8}));
    // Equality covers the number of cells too, not just the values both sides have.
    EXPECT_NE(cells, (LoadCells{1, 2, 3, 4}));
}

TEST(OffsetOrv, ArithmeticEqualityAndText) {
    EXPECT_EQ(OffsetOrv(1, 2).translate(3, -4), OffsetOrv(4, -2));
    EXPECT_EQ(OffsetOrv(1, 2) * 2.5, OffsetOrv(2.5, 5));
    EXPECT_EQ(OffsetOrv(1, 2) + OffsetOrv(3, 4), OffsetOrv(4, 6));
    EXPECT_EQ(OffsetOrv(1, 2) - OffsetOrv(3, 4), OffsetOrv(-2, -2));
    EXPECT_NE(OffsetOrv(std::nan(""), 0), OffsetOrv(std::nan(""), 0));
    EXPECT_EQ(OffsetOrv(1, 2.5).toString(), "OffsetOrv(1.0, 2.5)");
}

TEST(PeakPair, TextForm) {
    const PeakPair pair{1, 2.5, 0.5, 3, 812.25};
    EXPECT_EQ(pair.toString(),
              "PeakPair(startTime: 1.0, endTime: 2.5, startWindow: 0.5, endWindow: 3.0, "
              "newPeakHeight: 812.25)");
}

}  // namespace
}  // namespace vg
