// The reference-plate calibration with the plate under calibration behind the system serial
// layer (libserialport on a pseudo-terminal) and the reference plate on a simulated port. An
// executable of its own: it needs root and a mount namespace of its own (made before any
// thread starts), and skips where it has neither.
#include <gtest/gtest.h>

#include "device/lib_serial_port.h"
#include "device/pty_device_line.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/in_memory_cloud_functions.h"
#include "mfg_services/reference_plate_calibration_controller.h"
#include "support/run_on_clock.h"
#include "support/simulated_serial_port.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;
using Phase = ReferencePlateCalibrationPhase;

constexpr const char* kReferencePlatePtyRefPort = "/dev/ttyUSB1";

// The system's ports: the pseudo-terminal line, described as the plate under calibration,
// and the simulated reference plate.
class MixedPorts final : public SerialPortEnumerator {
  public:
    explicit MixedPorts(const test::SimulatedSerialPortEnumerator& simulated)
        : simulated_(simulated) {}

    std::vector<SerialPortInfo> listPorts() const override {
        std::vector<SerialPortInfo> ports = simulated_.listPorts();
        ports.push_back({test::PtyDeviceLine::devicePath, "Stadex", 0x10C4, 0xEA60, "Stadex",
                         "PL-R010124-0007"});
        return ports;
    }
    std::unique_ptr<SerialPort> portByName(const std::string& name) const override {
        if (name == test::PtyDeviceLine::devicePath)
            return system_.portByName(name);
        return simulated_.portByName(name);
    }

  private:
    const test::SimulatedSerialPortEnumerator& simulated_;
    LibSerialPortEnumerator system_;
};

TEST(ReferencePlatePtyTest, CalibratesAPlateBehindTheSystemSerialLayer) {
    auto created = test::PtyDeviceLine::create();
    if (auto* reason = std::get_if<std::string>(&created))
        GTEST_SKIP() << "No stand-in serial line: " << *reason;
    test::PtyDeviceLine& line = *std::get<std::unique_ptr<test::PtyDeviceLine>>(created);
    // While the reference plate is set up the plate under calibration already streams and
    // nobody reads its lines; they are drained afterwards. A real line drops what does not
    // fit; the pseudo-terminal would stall.
    line.setInputCapacity(3072);

    test::ManualClock clock;
    SimulatedDevicePeer dut(clock, SimulatedDevicePeer::plate());
    auto ref = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    dut.setSensitivity({0.8, 1.0, 1.25, 0.9});
    test::SimulatedSerialPortEnumerator simulated;
    simulated.addPort(
        {kReferencePlatePtyRefPort, "Stadex", 0x10C4, 0xEA60, "Stadex", "PL-R010124-REF-0001"},
        ref);
    const MixedPorts ports(simulated);
    test::InMemoryCloudFunctions cloud;
    CalibrationService service(cloud, clock);
    ReferencePlateCalibrationController controller(ports, service, clock);

    const auto load = [&](double newtonsPerCell) {
        ref->setChannelLoads({newtonsPerCell, newtonsPerCell, newtonsPerCell, newtonsPerCell});
        dut.setChannelLoads({newtonsPerCell, newtonsPerCell, newtonsPerCell, newtonsPerCell});
    };
    // The line carries the bytes each millisecond of the clock.
    const auto pump = [&] { line.pump(dut); };
    const auto run = [&](QCoro::Task<> task) {
        const auto outcome = test::runOnClock(clock, std::move(task), pump);
        ASSERT_TRUE(outcome.finished);
    };
    const auto settle = [&](std::chrono::milliseconds duration) {
        for (auto i = duration.count(); i > 0; --i) {
            pump();
            clock.advance(1ms);
        }
    };

    controller.detectDevices();
    EXPECT_EQ(controller.selectedDutPort(), test::PtyDeviceLine::devicePath);
    EXPECT_EQ(controller.selectedRefPort(), kReferencePlatePtyRefPort);
    run(controller.openPorts());
    ASSERT_EQ(controller.phase(), Phase::ready) << controller.errorMessage().value_or("");
    EXPECT_TRUE(dut.isAtIdleRate() && dut.isLogging());
    EXPECT_EQ(line.outputBaudRate(), 1'000'000u);

    run(controller.tare());
    ASSERT_EQ(controller.phase(), Phase::tared) << controller.errorMessage().value_or("");
    load(49.0);
    settle(200ms);
    run(controller.capture());
    ASSERT_EQ(controller.phase(), Phase::captured) << controller.errorMessage().value_or("");
    const double expectedRatios[] = {1.25, 1.0, 0.8, 1.0 / 0.9};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR((*controller.preview())[i].ratio(), expectedRatios[i], 0.005) << i;

    run(controller.apply());
    ASSERT_EQ(controller.phase(), Phase::done) << controller.errorMessage().value_or("");
    std::vector<int> written;
    for (const ReferenceGainResult& r : *controller.preview())
        written.push_back(r.newGain);
    EXPECT_EQ(dut.gains(), written);
    EXPECT_EQ(cloud.calibrationRecords().size(), 4u);

    controller.reset();
    EXPECT_EQ(controller.phase(), Phase::selectingPorts);
}

}  // namespace
}  // namespace vg
