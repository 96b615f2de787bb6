/*
 * Checks that milliseconds since the epoch round down, so 500 microseconds before it gives -1 and
 * not 0, and that millisecond counts read back unchanged.
 */
#include "core/date.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

TEST(Date, MillisecondsRoundDownAndReadBack) {
    using namespace std::chrono;
    EXPECT_EQ(millisecondsSinceEpoch(Date(-microseconds(500))), -1);
    EXPECT_EQ(millisecondsSinceEpoch(Date(microseconds(1999))), 1);
    EXPECT_EQ(millisecondsSinceEpoch(dateFromMillisecondsSinceEpoch(1765720000123)), 1765720000123);
    EXPECT_EQ(dateFromMillisecondsSinceEpoch(-2), Date(-milliseconds(2)));
}

}  // namespace
}  // namespace vg
