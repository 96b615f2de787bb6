#pragma once

#include <QObject>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "device/serial_port.h"
#include "mfg_services/serial_line_assembler.h"
#include "platform/periodic_timer.h"

namespace vg {

class Clock;
class SerialPortEnumerator;

// Opens one serial port by name, polls it every 10 ms and publishes every complete, trimmed,
// non-empty text line (lineReceived). Used for one opening: constructed, opened, polled (any
// number of starts and stops), closed; after close() no line is published again.
//
// A poll that fails for a passing fault is logged and the next one tries again; a poll that
// finds the port gone (its device pulled out, or the port no longer among the system's) stops
// polling and tells so (portLost).
class SerialPortLineReader : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds pollInterval{10};
    // Bytes taken from the port by one read; a tick reads until nothing is waiting.
    static constexpr std::size_t maxReadSize = 1024;

    SerialPortLineReader(std::string portName, const SerialPortEnumerator& ports, Clock& clock,
                         QObject* parent = nullptr);
    ~SerialPortLineReader() override;

    const std::string& portName() const { return portName_; }
    // The open port, null while not open.
    const std::shared_ptr<SerialPort>& port() const { return port_; }

    // Opens the port for reading and writing with the device link's line settings. Throws
    // Failure "Failed to open port: <name>" when the system refuses; nothing stays open then.
    void open();
    // Starts the 10 ms poll; a second call does nothing.
    void startPolling();
    // Bytes that arrive meanwhile wait in the system's buffer.
    void stopPolling();
    bool isPolling() const { return pollTimer_.isActive(); }
    // Stops polling, closes the port and forgets the waiting text; harmless when repeated.
    void close();
    bool isClosed() const { return closed_; }

    // One poll step: reads whatever is waiting, at most maxReadSize bytes per read.
    void poll();

    // Reads everything waiting on the port, at most maxReadSize bytes per read (they are
    // waiting already, so no read waits), and hands each read to `handle`, which returns
    // false to stop early. The port's failures pass on.
    static void readWaiting(SerialPort& port,
                            const std::function<bool(std::span<const std::uint8_t>)>& handle);

  signals:
    void lineReceived(const std::string& line);
    // The port is gone; polling has stopped. A listener may close or destroy the reader.
    void portLost();

  private:
    std::string portName_;
    const SerialPortEnumerator& ports_;
    std::shared_ptr<SerialPort> port_;
    PeriodicTimer pollTimer_;
    SerialLineAssembler assembler_;
    bool closed_ = false;
};

}  // namespace vg
