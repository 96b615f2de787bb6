/*
 * Checks that a FrameColumn is a view on a shared buffer: slices copy nothing, keep the buffer
 * alive after the column they came from is gone, and refuse any index past their own end.
 */
#include "analysis/signal/frame_column.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace vg {
namespace {

TEST(FrameColumn, SlicesShareTheBufferAndAreClippedToTheColumn) {
    const FrameColumn column{1, 2, 3, 4, 5};

    const FrameColumn middle = column.slice(1, 4);
    EXPECT_EQ(middle.toVector(), (std::vector<double>{2, 3, 4}));
    EXPECT_TRUE(middle.sharesStorageWith(column));
    EXPECT_FALSE(middle.sameViewAs(column));

    // Positions count from the slice, and the clipping stops at its end: the 5 that follows in the
    // buffer stays out of reach.
    EXPECT_EQ(middle.slice(1, 99).toVector(), (std::vector<double>{3, 4}));
    EXPECT_TRUE(column.slice(5, 9).empty());
    EXPECT_TRUE(column.slice(3, 1).empty());
    EXPECT_TRUE(column.slice(0, 5).sameViewAs(column));
}

TEST(FrameColumn, OutlivesTheColumnItWasCutFrom) {
    FrameColumn tail;
    {
        const FrameColumn column(std::vector<double>{7, 8, 9});
        tail = column.slice(1, 3);
    }
    EXPECT_EQ(tail.toVector(), (std::vector<double>{8, 9}));
}

TEST(FrameColumn, IndexingPastTheEndThrowsInsteadOfReading) {
    const FrameColumn column = FrameColumn{1, 2, 3}.slice(1, 3);
    EXPECT_EQ(column[1], 3);
    EXPECT_THROW(column[2], std::out_of_range);
    EXPECT_THROW(FrameColumn()[0], std::out_of_range);
}

}  // namespace
}  // namespace vg
