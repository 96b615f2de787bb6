#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "device/device.h"
#include "platform/clock.h"
#include "device/serial_port.h"
#include "device/stadex_meta_data.h"

namespace vg {

// The timed conversations with a device on an open serial port: the set-up sequences that run
// after a port is opened, the plate's metadata request, the firmware byte of the smaller
// devices, the ADC gains of the calibration tools and draining the input. It owns no port and
// keeps no state; the port and the device are shared with the caller, so that they outlive a
// sequence that the caller stops waiting for.
//
// Every set-up sequence ends by sending start logging again, also after a failure, so the
// device is streaming whatever happened. Failures are DeviceError (TimeoutError for a drain
// that never ends) or the port's SerialPortError. Waits go through the clock, so tests drive
// them; they never block the event loop.
class UsbDeviceCommunicator {
  public:
    static constexpr std::chrono::milliseconds boundedWriteTimeout{500};
    static constexpr std::chrono::milliseconds firstDataTimeout{10'500};
    static constexpr std::chrono::milliseconds metadataTimeout{500};
    static constexpr std::chrono::milliseconds drainTimeout{3'000};

    explicit UsbDeviceCommunicator(Clock& clock = Clock::system()) : clock_(clock) {}

    // Start command, then 200 ms.
    QCoro::Task<> startDeviceLogging(std::shared_ptr<SerialPort> port) const;
    // Stop command, then 300 ms.
    QCoro::Task<> stopDeviceLogging(std::shared_ptr<SerialPort> port) const;
    // The idle rate command (1, 1, 0), then 50 ms.
    QCoro::Task<> setSampleRateIdle(std::shared_ptr<SerialPort> port) const;
    // The set-ADC-gain command for channel 0–3, then 50 ms. A bad channel or gain fails with
    // ArgumentError before anything is written.
    QCoro::Task<> setAdcGain(std::shared_ptr<SerialPort> port, int channel, int gain) const;

    // Reads and drops input until none has arrived for 16 ms. Fails with TimeoutError
    // "Failed to discard whole serial buffer" when input still arrives after 3 s.
    static QCoro::Task<> discardWholeSerialBuffer(std::shared_ptr<SerialPort> port,
                                                  Clock& clock = Clock::system());
    // Completes as soon as any byte is waiting (the bytes stay waiting); fails with
    // "Failed to fetch 1st data packet" after 10.5 s.
    QCoro::Task<> waitFor1stDataPacket(std::shared_ptr<SerialPort> port) const;

    // Cable device: stop, drain, firmware byte, the 50/60 Hz rate (stored as the device's
    // last sent rate), start. Gives the firmware byte, 0 when the device answered none.
    QCoro::Task<int> setUpTenvo(std::shared_ptr<SerialPort> port,
                                std::shared_ptr<Device> device) const;
    // Groin and nordic devices: start, first data, stop, drain, firmware byte, drain, the
    // 1000/960 Hz rate (stored as the device's last sent rate), start. Gives the firmware
    // byte, 0 when the device answered none.
    QCoro::Task<int> setUpHarnexAdlox(std::shared_ptr<SerialPort> port,
                                      std::shared_ptr<Device> device) const;
    // Plates: start, first data, stop, drain, metadata request and its five-byte reply,
    // start. Fails with "Failed to fetch metadata" without a reply within 500 ms and with
    // "Invalid metadata response" for a reply of another length.
    QCoro::Task<StadexMetaData> fetchPlateMetaData(std::shared_ptr<SerialPort> port) const;

    // The ADC gains, one per channel in channel order (four, or one for a one-channel
    // device); none when the device gave no well-formed answer. Never fails; logging is
    // started again in every case.
    QCoro::Task<std::optional<std::vector<int>>> requestAllAdcGains(
        std::shared_ptr<SerialPort> port) const;

  private:
    QCoro::Task<int> readSingleByteFirmwareVersion(std::shared_ptr<SerialPort> port,
                                                   std::string_view deviceLabel) const;
    QCoro::Task<StadexMetaData> waitForPlateMetaData(std::shared_ptr<SerialPort> port) const;

    Clock& clock_;
};

}  // namespace vg
