#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vg {

// A serial-port operation failed. The text carries the operating system's message and error
// code; when the failure means the device is gone (the cable was pulled) the text contains
// "device disconnected", when another program holds the port or rights are missing it
// contains "access denied", so that callers can tell these apart from passing faults.
class SerialPortError : public std::runtime_error {
  public:
    enum class Kind { deviceDisconnected, accessDenied, other };

    SerialPortError(Kind kind, const std::string& message, int code = 0)
        : std::runtime_error(message), kind_(kind), code_(code) {}

    Kind kind() const { return kind_; }
    // The operating system's error code, 0 when the failure did not come from it.
    int code() const { return code_; }

  private:
    Kind kind_;
    int code_;
};

enum class SerialParity { none, odd, even };

// Line settings of a port. XON/XOFF and hardware flow control are always off and CTS and DSR
// are ignored: none of the devices uses them.
struct SerialPortConfig {
    int baudRate = 1'000'000;
    int dataBits = 8;
    SerialParity parity = SerialParity::none;
    int stopBits = 1;
    // The modem lines; none leaves a line as it is (the serial bootloaders' settings).
    std::optional<bool> rts = true;
    std::optional<bool> dtr = true;

    // The settings of every device link: 1,000,000 baud 8N1 with RTS and DTR on.
    static SerialPortConfig deviceLink() { return {}; }

    friend bool operator==(const SerialPortConfig&, const SerialPortConfig&) = default;
};

// One serial port. A port is created closed; every operation except name(), isOpen(), open()
// and close() needs it open and throws SerialPortError otherwise, as it does for every
// failure of the port itself. Not thread-safe: one owner uses it from one thread.
//
// The two kinds of write and read are those of the device conversations: a bounded write
// waits at most `timeout` for all bytes to be accepted, an immediate write hands over what
// the port takes now; a bounded read waits until `count` bytes have arrived or `timeout` has
// passed and returns what arrived, an immediate read returns what is waiting now.
class SerialPort {
  public:
    virtual ~SerialPort() = default;

    virtual const std::string& name() const = 0;
    virtual bool isOpen() const = 0;

    // Opens the port for reading and writing.
    virtual void open() = 0;
    // Closes the port; harmless when it is closed.
    virtual void close() = 0;
    virtual void configure(const SerialPortConfig& config) = 0;

    // Returns the number of bytes accepted.
    virtual std::size_t blockingWrite(std::span<const std::uint8_t> bytes,
                                      std::chrono::milliseconds timeout) = 0;
    virtual std::size_t nonblockingWrite(std::span<const std::uint8_t> bytes) = 0;
    virtual std::vector<std::uint8_t> blockingRead(std::size_t count,
                                                   std::chrono::milliseconds timeout) = 0;
    virtual std::vector<std::uint8_t> nonblockingRead(std::size_t maxCount) = 0;
    // Bytes received and not yet read.
    virtual std::size_t inputWaiting() = 0;

  protected:
    SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
};

}  // namespace vg
