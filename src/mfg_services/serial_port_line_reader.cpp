/*
 * Turns the bytes arriving on one serial port into text lines, driven by a timer. After open and
 * startPolling, each tick runs poll, which feeds the reads of readWaiting to the assembler and
 * emits the lines that come back. Listeners run inside that loop and may close or destroy the
 * reader, so poll checks for both after each line. closed_ is never reset, so a reader serves one
 * opening.
 */
#include "mfg_services/serial_port_line_reader.h"

#include <QPointer>
#include <algorithm>
#include <vector>

#include "core/debug_log.h"
#include "device/serial_port_enumerator.h"
#include "device/serial_port_loss.h"
#include "platform/failure.h"

namespace vg {

SerialPortLineReader::SerialPortLineReader(std::string portName, const SerialPortEnumerator& ports,
                                           Clock& clock, QObject* parent)
    : QObject(parent),
      portName_(std::move(portName)),
      ports_(ports),
      pollTimer_(clock, pollInterval),
      assembler_("SerialPortLineReader on " + portName_) {}

SerialPortLineReader::~SerialPortLineReader() {
    close();
}

void SerialPortLineReader::open() {
    // Held locally until it is open and configured, so port_ stays null when a step fails.
    std::shared_ptr<SerialPort> port;
    try {
        port = ports_.portByName(portName_);
        port->open();
        port->configure(SerialPortConfig::deviceLink());
    } catch (...) {
        DebugLog::write("SerialPortLineReader could not open " + portName_ + ": " +
                        currentFailureText());
        // Null when portByName itself threw; otherwise the port may already be open, as when
        // configure fails.
        if (port)
            port->close();
        throw Failure("Failed to open port: " + portName_);
    }
    port_ = std::move(port);
}

void SerialPortLineReader::startPolling() {
    if (!pollTimer_.isActive())
        pollTimer_.start([this] { poll(); });
}

void SerialPortLineReader::stopPolling() {
    pollTimer_.stop();
}

void SerialPortLineReader::close() {
    stopPolling();
    if (port_) {
        // A close failure is only logged: the destructor comes through here, and an exception
        // leaving it would end the program.
        try {
            port_->close();
        } catch (...) {
            DebugLog::write("SerialPortLineReader close error on " + portName_ + ": " +
                            currentFailureText());
        }
        port_.reset();
    }
    assembler_.clear();
    closed_ = true;
}

void SerialPortLineReader::readWaiting(
    SerialPort& port, const std::function<bool(std::span<const std::uint8_t>)>& handle) {
    // The count is asked for again after each read, so bytes that arrive meanwhile are taken too.
    // With 2500 waiting and no more arriving, the reads ask for 1024, 1024 and 452.
    for (std::size_t waiting = port.inputWaiting(); waiting > 0; waiting = port.inputWaiting()) {
        const std::vector<std::uint8_t> bytes =
            port.nonblockingRead(std::min(waiting, maxReadSize));
        // An empty read ends the loop even if the port still reports bytes, which would otherwise
        // keep it spinning.
        if (bytes.empty() || !handle(bytes))
            return;
    }
}

void SerialPortLineReader::poll() {
    if (!port_)
        return;
    // A listener may close or destroy this reader while it handles a line; the port stays
    // alive for the read that runs.
    const QPointer<SerialPortLineReader> self(this);
    const std::shared_ptr<SerialPort> port = port_;
    try {
        readWaiting(*port, [this, &self](std::span<const std::uint8_t> bytes) {
            for (const std::string& line : assembler_.append(bytes)) {
                emit lineReceived(line);
                // self is tested first, because closed_ cannot be read once the reader is
                // destroyed. Lines left from this read are dropped.
                if (!self || closed_)
                    return false;
            }
            return true;
        });
    } catch (...) {
        if (!self)
            return;
        const std::exception_ptr failure = std::current_exception();
        DebugLog::write("SerialPortLineReader poll error on " + portName_ + ": " +
                        failureText(failure));
        // If a listener closed the reader meanwhile, port_ no longer matches and no loss is
        // announced.
        if (port_ == port && isPortGone(failure, ports_, portName_)) {
            // Stopped before the signal, since a listener may destroy the reader and no member may
            // be touched afterwards.
            stopPolling();
            emit portLost();
        }
    }
}

}  // namespace vg

#include "moc_serial_port_line_reader.cpp"
