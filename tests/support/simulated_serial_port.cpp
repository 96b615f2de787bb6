/*
 * Joins the serial port interface to a simulated device held in memory. The enumerator keeps port
 * details paired with a shared peer, and each lookup wraps that peer in a new, closed port. A port
 * must be opened before use; after that, each transfer checks the port's state and then goes
 * straight to the peer, without a thread or a wait. Device state lives in the peer, so it outlasts
 * the port objects.
 */
#include "support/simulated_serial_port.h"

#include <algorithm>
#include <cerrno>

namespace vg::test {
namespace {

// Returns the error instead of throwing it, so the `throw` stays visible at the call. `operation`
// must read well before the port name, as in "Reading from".
SerialPortError deviceGone(const std::string& operation, const std::string& name) {
    return SerialPortError(
        SerialPortError::Kind::deviceDisconnected,
        operation + " " + name + " failed: device disconnected, Input/output error (error code 5)",
        EIO);
}

}  // namespace

SimulatedSerialPort::SimulatedSerialPort(std::string name,
                                         std::shared_ptr<SimulatedDevicePeer> peer)
    : name_(std::move(name)), peer_(std::move(peer)) {}

void SimulatedSerialPort::open() {
    // Checked before the refusal, so a device that is both gone and held reports
    // deviceDisconnected.
    if (peer_ && peer_->isUnplugged())
        throw deviceGone("Opening", name_);
    if (peer_ && peer_->refusesOpen())
        throw SerialPortError(
            SerialPortError::Kind::accessDenied,
            "Opening " + name_ + " failed: access denied, Device or resource busy (error code 16)",
            EBUSY);
    open_ = true;
}

// A closed port reports Kind::other even when its device is gone, since the open check comes
// first. A null peer passes.
void SimulatedSerialPort::requireUsable(const char* operation) const {
    if (!open_)
        throw SerialPortError(SerialPortError::Kind::other, std::string(operation) + " " + name_ +
                                                                " failed: the port is not open");
    if (peer_ && peer_->isUnplugged())
        throw deviceGone(operation, name_);
}

void SimulatedSerialPort::configure(const SerialPortConfig& config) {
    requireUsable("Configuring");
    if (peer_)
        peer_->setLineSettings(config);
}

std::size_t SimulatedSerialPort::write(std::span<const std::uint8_t> bytes) {
    requireUsable("Writing to");
    // With a limit of 2, a three-byte command hands over its first 2 bytes and returns 2; the
    // caller has to send the third.
    const std::size_t count = std::min(bytes.size(), acceptsAtMost_.value_or(bytes.size()));
    if (peer_)
        peer_->receive(bytes.first(count));
    return count;
}

std::size_t SimulatedSerialPort::blockingWrite(std::span<const std::uint8_t> bytes,
                                               std::chrono::milliseconds) {
    return write(bytes);
}

std::size_t SimulatedSerialPort::nonblockingWrite(std::span<const std::uint8_t> bytes) {
    return write(bytes);
}

// May return fewer bytes than `count`, even none, without throwing.
std::vector<std::uint8_t> SimulatedSerialPort::blockingRead(std::size_t count,
                                                            std::chrono::milliseconds) {
    return nonblockingRead(count);
}

std::vector<std::uint8_t> SimulatedSerialPort::nonblockingRead(std::size_t maxCount) {
    requireUsable("Reading from");
    return peer_ ? peer_->take(maxCount) : std::vector<std::uint8_t>{};
}

std::size_t SimulatedSerialPort::inputWaiting() {
    requireUsable("Reading from");
    return peer_ ? peer_->waiting() : 0;
}

// Names are not checked for duplicates: portByName() finds the first entry added, removePort()
// erases every match.
void SimulatedSerialPortEnumerator::addPort(SerialPortInfo info,
                                            std::shared_ptr<SimulatedDevicePeer> peer) {
    entries_.push_back({std::move(info), std::move(peer)});
}

void SimulatedSerialPortEnumerator::removePort(const std::string& name) {
    std::erase_if(entries_, [&name](const Entry& e) { return e.info.name == name; });
}

std::vector<SerialPortInfo> SimulatedSerialPortEnumerator::listPorts() const {
    std::vector<SerialPortInfo> infos;
    for (const Entry& entry : entries_)
        infos.push_back(entry.info);
    return infos;
}

std::unique_ptr<SerialPort> SimulatedSerialPortEnumerator::portByName(
    const std::string& name) const {
    const auto entry =
        std::ranges::find_if(entries_, [&name](const Entry& e) { return e.info.name == name; });
    if (entry == entries_.end())
        throw SerialPortError(SerialPortError::Kind::deviceDisconnected,
                              "Finding the serial port " + name +
                                  " failed: device disconnected, No such file or directory "
                                  "(error code 2)",
                              ENOENT);
    // Ports already handed out share ownership of the peer, so they keep working after
    // removePort().
    return std::make_unique<SimulatedSerialPort>(name, entry->peer);
}

}  // namespace vg::test
