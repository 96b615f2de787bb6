/*
 * Checks that a live Capture collects the lines written through DebugLog, that captures nest, and
 * that two threads may write at the same time.
 */
#include "core/debug_log.h"

#include <gtest/gtest.h>

#include <thread>

namespace vg {
namespace {

TEST(DebugLog, CaptureCollectsPlainAndPrefixedLines) {
    DebugLog::Capture capture;
    DebugLog::write("Finding trials took: 3 ms");
    DebugLog::write("TagsProvider", "loaded 3 tags");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Finding trials took: 3 ms",
                                                         "[TagsProvider] loaded 3 tags"}));
    EXPECT_TRUE(capture.contains("3 tags"));
    EXPECT_FALSE(capture.contains("4 tags"));
}

TEST(DebugLog, NestedCapturesRestoreTheOuterOne) {
    DebugLog::Capture outer;
    {
        // While both captures live, lines go to the inner one alone; the end of this block makes
        // the outer one current again.
        DebugLog::Capture inner;
        DebugLog::write("inner");
        EXPECT_EQ(inner.lines().size(), 1u);
    }
    DebugLog::write("outer");
    EXPECT_EQ(outer.lines(), std::vector<std::string>{"outer"});
}

TEST(DebugLog, WorkerThreadsMayWrite) {
    DebugLog::Capture capture;
    std::thread worker([] {
        for (int i = 0; i < 100; ++i)
            DebugLog::write("Worker", "tick");
    });
    for (int i = 0; i < 100; ++i)
        DebugLog::write("Ui", "tick");
    // The join must come before the count, so that all 100 worker lines are in: 100 + 100 = 200.
    worker.join();
    EXPECT_EQ(capture.lines().size(), 200u);
}

}  // namespace
}  // namespace vg
