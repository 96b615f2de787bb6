#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/serial_port.h"
#include "device/serial_port_enumerator.h"
#include "support/simulated_device_peer.h"

namespace vg::test {

// A serial port whose far side is a simulated device. A port without a peer is a line with
// nothing attached: it opens, takes writes and never receives a byte.
//
// Reads never wait: a bounded read returns what is due by the clock now, up to the count
// asked for (the device conversations ask only for bytes already waiting).
class SimulatedSerialPort final : public SerialPort {
  public:
    SimulatedSerialPort(std::string name, std::shared_ptr<SimulatedDevicePeer> peer);

    const std::string& name() const override { return name_; }
    bool isOpen() const override { return open_; }
    void open() override;
    void close() override { open_ = false; }
    void configure(const SerialPortConfig& config) override;

    std::size_t blockingWrite(std::span<const std::uint8_t> bytes,
                              std::chrono::milliseconds timeout) override;
    std::size_t nonblockingWrite(std::span<const std::uint8_t> bytes) override;
    std::vector<std::uint8_t> blockingRead(std::size_t count,
                                           std::chrono::milliseconds timeout) override;
    std::vector<std::uint8_t> nonblockingRead(std::size_t maxCount) override;
    std::size_t inputWaiting() override;

    // Every write accepts at most this many bytes (a congested line); none: all.
    void setAcceptsAtMost(std::optional<std::size_t> count) { acceptsAtMost_ = count; }

  private:
    void requireUsable(const char* operation) const;
    std::size_t write(std::span<const std::uint8_t> bytes);

    std::string name_;
    std::shared_ptr<SimulatedDevicePeer> peer_;
    bool open_ = false;
    std::optional<std::size_t> acceptsAtMost_;
};

// The serial ports of a simulated system: port details as a test sets them, each optionally
// with a device behind it. The list is held in memory, so a scan reads it in a later event on
// the test's own thread: it ends with the events the test lets run, never by a thread that a
// busy machine starts late.
class SimulatedSerialPortEnumerator final : public SerialPortEnumerator {
  public:
    void addPort(SerialPortInfo info, std::shared_ptr<SimulatedDevicePeer> peer = nullptr);
    // The port vanishes from the system (its device stays as it is).
    void removePort(const std::string& name);

    std::vector<SerialPortInfo> listPorts() const override;
    bool listsFromMemory() const override { return true; }
    // Throws SerialPortError (device disconnected) for a name the system does not list.
    std::unique_ptr<SerialPort> portByName(const std::string& name) const override;

  private:
    struct Entry {
        SerialPortInfo info;
        std::shared_ptr<SimulatedDevicePeer> peer;
    };
    std::vector<Entry> entries_;
};

}  // namespace vg::test
