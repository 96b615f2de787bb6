#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/serial_port.h"
#include "device/serial_port_enumerator.h"

struct sp_port;

namespace vg {

// A serial port of the system, driven through libserialport.
class LibSerialPort final : public SerialPort {
  public:
    // Throws SerialPortError when the system knows no port of that name.
    explicit LibSerialPort(const std::string& name);
    // Closes the port when it is open.
    ~LibSerialPort() override;

    const std::string& name() const override { return name_; }
    bool isOpen() const override { return open_; }
    void open() override;
    void close() override;
    // Applies the settings as one configuration: baud rate, data bits, parity, stop bits,
    // XON/XOFF off, RTS, CTS ignored, DSR ignored, DTR, then no flow control (which keeps
    // RTS and DTR as set).
    void configure(const SerialPortConfig& config) override;

    std::size_t blockingWrite(std::span<const std::uint8_t> bytes,
                              std::chrono::milliseconds timeout) override;
    std::size_t nonblockingWrite(std::span<const std::uint8_t> bytes) override;
    std::vector<std::uint8_t> blockingRead(std::size_t count,
                                           std::chrono::milliseconds timeout) override;
    std::vector<std::uint8_t> nonblockingRead(std::size_t maxCount) override;
    std::size_t inputWaiting() override;

  private:
    void requireOpen(const char* operation) const;

    std::string name_;
    sp_port* port_ = nullptr;
    bool open_ = false;
};

// The system's serial ports as libserialport reports them, as far as a device can sit behind
// them: only USB serial bridges are listed, so no screen offers the machine's built-in UARTs.
class LibSerialPortEnumerator final : public SerialPortEnumerator {
  public:
    std::vector<SerialPortInfo> listPorts() const override;
    bool isPresent(const std::string& name) const override;
    // The ports of `all` that can be a device, in their order.
    static std::vector<SerialPortInfo> devicePorts(std::vector<SerialPortInfo> all);
    std::unique_ptr<SerialPort> portByName(const std::string& name) const override;

  private:
    // Every port the system reports, built-in UARTs included.
    static std::vector<SerialPortInfo> allPorts();
};

}  // namespace vg
