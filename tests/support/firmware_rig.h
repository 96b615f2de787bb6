#pragma once

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "device/firmware/firmware_update_provider.h"
#include "manual_tick_worker.h"
#include "run_on_clock.h"
#include "support/device_link_rig.h"
#include "support/firmware_images.h"
#include "support/recording_esp32_programmer.h"
#include "support/simulated_device_peer.h"

namespace vg::test {

// The firmware updates of one computer on a manual clock: the device link rig (USB ports of
// simulated devices, the recording Bluetooth link, the dialog double), poll-loop ticks driven
// by the test, a firmware folder of stand-in images, recording ESP32 programmers and the
// firmware update provider over all of them.
class FirmwareRig {
  public:
    // `bluetooth`: the recording Bluetooth double, or the real link over the simulated
    // central.
    explicit FirmwareRig(DeviceLinkRig::Bluetooth bluetooth = DeviceLinkRig::Bluetooth::recorded);
    ~FirmwareRig();

    // Makes the provider anew over these ESP32 programmers (the real ones over stand-in tools)
    // in place of the recording ones; screens must be made after it.
    void useEsp32Programmers(Esp32ProgrammerFactory factory);

    // A device behind a USB port (FTDI ids by default).
    std::shared_ptr<SimulatedDevicePeer> addUsbDevice(SimulatedDevicePeer::Profile profile,
                                                      std::string usbSerial,
                                                      std::string portName = "/dev/ttyUSB0",
                                                      int vendorId = 0x0403,
                                                      int productId = 0x6015);
    // Scans the ports and connects the first one listed; whether it connected.
    bool connectUsb();
    // Runs the clock a millisecond at a time, ticking the poll loop every 10 ms, until `done`
    // holds or `limit` has passed; whether it holds.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(60));

    // Runs the task on the clock (with the poll loop's ticks) until it ends.
    template <typename T>
    TaskOutcome<OutcomeValue<T>> run(QCoro::Task<T> task,
                                     std::chrono::milliseconds limit = std::chrono::minutes(5)) {
        return runOnClock(
            link.clock, std::move(task), [this] { step(); }, limit);
    }

    ManualTicks ticks;
    DeviceLinkRig link;
    FirmwareFolder firmware;
    RecordingEsp32Programmers programmers;
    std::unique_ptr<FirmwareUpdateProvider> provider;

  private:
    void step();
};

}  // namespace vg::test
