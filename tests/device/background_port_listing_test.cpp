// Port listings on a thread of their own: every listing is heard, however soon its thread ends,
// and a failure reaches the task.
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
    explicit InstantPorts(bool fails = false) : fails_(fails) {}

    std::vector<SerialPortInfo> listPorts() const override {
        ++listings;
        if (fails_)
            throw SerialPortError(SerialPortError::Kind::other, "the system cannot list its ports");
        return {{"/dev/ttyUSB0", "bridge", 0x10C4, 0xEA60, "Stadex", "PL-1"}};
    }
    std::unique_ptr<SerialPort> portByName(const std::string& name) const override {
        throw SerialPortError(SerialPortError::Kind::other, "no port " + name);
    }

    mutable std::atomic<int> listings = 0;

  private:
    bool fails_;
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

}  // namespace
}  // namespace vg
