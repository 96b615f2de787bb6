// Port listings on a thread of their own: every listing is heard, however soon its thread ends,
// and a failure reaches the task. A list held in memory is read in a later event of the task's
// own thread.
#include "device/background_port_listing.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "device/serial_port.h"
#include "device/serial_port_enumerator.h"
#include "support/running_task.h"

namespace vg {
namespace {

// One port, listed at once; or a failure to ask the system.
class InstantPorts final : public SerialPortEnumerator {
  public:
    explicit InstantPorts(bool fails = false, bool inMemory = false)
        : fails_(fails), inMemory_(inMemory) {}

    std::vector<SerialPortInfo> listPorts() const override {
        ++listings;
        if (fails_)
            throw SerialPortError(SerialPortError::Kind::other, "the system cannot list its ports");
        return {{"/dev/ttyUSB0", "bridge", 0x10C4, 0xEA60, "Stadex", "PL-1"}};
    }
    std::unique_ptr<SerialPort> portByName(const std::string& name) const override {
        throw SerialPortError(SerialPortError::Kind::other, "no port " + name);
    }
    bool listsFromMemory() const override { return inMemory_; }

    mutable std::atomic<int> listings = 0;

  private:
    bool fails_;
    bool inMemory_;
};

// A listing that ends before its task starts waiting is the one most easily missed: hundreds of
// them in a row, each of which must be heard.
TEST(BackgroundPortListingTest, EveryListingIsHeardHoweverSoonItEnds) {
    const InstantPorts ports;
    for (int round = 0; round < 300; ++round) {
        test::RunningTask<std::vector<SerialPortInfo>> listing(listPortsInBackground(ports));
        ASSERT_TRUE(listing.waitUntilDone()) << "listing " << round << " was never heard";
        ASSERT_EQ(listing.value().size(), 1u);
        EXPECT_EQ(listing.value().front().name, "/dev/ttyUSB0");
    }
    EXPECT_EQ(ports.listings, 300);
}

TEST(BackgroundPortListingTest, AFailureToListReachesTheTask) {
    const InstantPorts ports(/*fails=*/true);
    test::RunningTask<std::vector<SerialPortInfo>> listing(listPortsInBackground(ports));
    ASSERT_TRUE(listing.waitUntilDone());
    EXPECT_TRUE(listing.failed());
    EXPECT_THROW(listing.value(), SerialPortError);
}

// Nothing is read before the events run, so a screen shows its scan under way wherever the list
// comes from; then the posted events alone end it, on this thread, with no thread to wait for.
// A failure reaches the task.
TEST(BackgroundPortListingTest, AListHeldInMemoryIsReadInALaterEvent) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a failing list" : "a list");
        const InstantPorts ports(fails, /*inMemory=*/true);
        test::RunningTask<std::vector<SerialPortInfo>> listing(listPortsInBackground(ports));
        EXPECT_FALSE(listing.isDone());
        EXPECT_EQ(ports.listings, 0);
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(listing.isDone());
        EXPECT_EQ(ports.listings, 1);
        EXPECT_EQ(listing.failed(), fails);
        if (!fails)
            EXPECT_EQ(listing.value().front().name, "/dev/ttyUSB0");
    }
}

}  // namespace
}  // namespace vg
