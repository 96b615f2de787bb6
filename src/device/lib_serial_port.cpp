/*
 * Wraps libserialport so that its return codes become SerialPortError exceptions and its allocated
 * objects are released by destructors. The enumerator copies the library's port list into plain
 * SerialPortInfo values and creates ports by name. A port is then opened, configured and used for
 * reads and writes, in that order; everything but opening and closing throws while it is closed.
 * Failures of library calls go through check() or countOrThrow() to throwFailure(), which sorts
 * them into kinds that callers can tell apart.
 */
#include "device/lib_serial_port.h"

#include <libserialport.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace vg {
namespace {

// The library reads "no time-out" from 0 ms; a bounded operation must never wait forever.
unsigned int boundedTimeoutMs(std::chrono::milliseconds timeout) {
    // 0 and negative times become 1 ms, and times too long for the library's unsigned parameter
    // become its maximum instead of wrapping round to a short wait.
    const auto ms = std::clamp<std::chrono::milliseconds::rep>(
        timeout.count(), 1, std::numeric_limits<unsigned int>::max());
    return static_cast<unsigned int>(ms);
}

// Sorts a system error code by what the caller can do about it: the port is gone, the port is
// there but may not be used, or anything else.
SerialPortError::Kind kindOfSystemError(int code) {
    switch (code) {
        case EIO:
        case ENXIO:
        case ENODEV:
        case ENOENT:
            return SerialPortError::Kind::deviceDisconnected;
        case EACCES:
        case EPERM:
        case EBUSY:
            return SerialPortError::Kind::accessDenied;
        default:
            return SerialPortError::Kind::other;
    }
}

// The library's error of the call that just failed, as an exception. The system's message is
// read at once: it is taken from the thread's last error.
[[noreturn]] void throwFailure(sp_return result, const std::string& what) {
    // These three results come from the library itself and set no system error, so reading the
    // last system error for them would report an unrelated one.
    switch (result) {
        case SP_ERR_ARG:
            throw SerialPortError(SerialPortError::Kind::other, what + ": invalid argument");
        case SP_ERR_MEM:
            throw SerialPortError(SerialPortError::Kind::other, what + ": out of memory");
        case SP_ERR_SUPP:
            throw SerialPortError(SerialPortError::Kind::other,
                                  what + ": not supported by this system or port");
        default:
            break;
    }
    const int code = sp_last_error_code();
    char* text = sp_last_error_message();
    // Copied into a string because the library's text is freed on the next line.
    const std::string message = text != nullptr ? text : "unknown error";
    sp_free_error_message(text);

    const SerialPortError::Kind kind = kindOfSystemError(code);
    std::string prefix;
    if (kind == SerialPortError::Kind::deviceDisconnected)
        prefix = "device disconnected, ";
    else if (kind == SerialPortError::Kind::accessDenied)
        prefix = "access denied, ";
    throw SerialPortError(
        kind, what + ": " + prefix + message + " (error code " + std::to_string(code) + ")", code);
}

// Checks a call that returns a count or a negative error.
std::size_t countOrThrow(int result, const std::string& what) {
    // The library uses one int for both meanings: 12 is twelve bytes, a negative value is an
    // sp_return code. 0 is a valid count, not a failure.
    if (result < 0)
        throwFailure(static_cast<sp_return>(result), what);
    return static_cast<std::size_t>(result);
}

void check(sp_return result, const std::string& what) {
    if (result != SP_OK)
        throwFailure(result, what);
}

// Keeps a text the library does not have (null) apart from one that is empty, and copies it, since
// the original belongs to the port object.
std::optional<std::string> optionalText(const char* text) {
    if (text == nullptr)
        return std::nullopt;
    return std::string(text);
}

sp_parity toLibrary(SerialParity parity) {
    switch (parity) {
        case SerialParity::odd:
            return SP_PARITY_ODD;
        case SerialParity::even:
            return SP_PARITY_EVEN;
        case SerialParity::none:
            break;
    }
    return SP_PARITY_NONE;
}

// A configuration object of the library, released on every path.
class PortConfig {
  public:
    // When creation fails the constructor throws and the destructor does not run; there is no
    // configuration to release then.
    PortConfig() { check(sp_new_config(&config_), "Creating a port configuration failed"); }
    ~PortConfig() { sp_free_config(config_); }
    // A copy would release the same configuration twice.
    PortConfig(const PortConfig&) = delete;
    PortConfig& operator=(const PortConfig&) = delete;

    sp_port_config* get() const { return config_; }

  private:
    sp_port_config* config_ = nullptr;
};

SerialPortInfo infoOf(const sp_port* port) {
    SerialPortInfo info;
    info.name = sp_get_port_name(port);
    info.description = optionalText(sp_get_port_description(port));
    int vendorId = 0;
    int productId = 0;
    // Fails for a port that is not a USB one. That is no error here: the ids simply stay unset.
    if (sp_get_port_usb_vid_pid(port, &vendorId, &productId) == SP_OK) {
        info.usbVendorId = vendorId;
        info.usbProductId = productId;
    }
    info.usbProduct = optionalText(sp_get_port_usb_product(port));
    info.usbSerial = optionalText(sp_get_port_usb_serial(port));
    return info;
}

}  // namespace

// Looks the port up and takes ownership of the library's port object, but does not open it. Throws
// when the lookup fails.
LibSerialPort::LibSerialPort(const std::string& name) : name_(name) {
    check(sp_get_port_by_name(name.c_str(), &port_), "Finding the serial port " + name + " failed");
}

// Closes before freeing, since closing needs the port object. The result of closing is ignored
// because a destructor must not throw.
LibSerialPort::~LibSerialPort() {
    if (open_)
        sp_close(port_);
    sp_free_port(port_);
}

void LibSerialPort::requireOpen(const char* operation) const {
    if (!open_)
        throw SerialPortError(SerialPortError::Kind::other, std::string(operation) + " " + name_ +
                                                                " failed: the port is not open");
}

void LibSerialPort::open() {
    if (open_)
        return;
    check(sp_open(port_, SP_MODE_READ_WRITE), "Opening " + name_ + " failed");
    // Set only after success, so a failed attempt leaves the port closed and open() can be called
    // again.
    open_ = true;
}

void LibSerialPort::close() {
    if (!open_)
        return;
    // Cleared before the call that can throw: after a failed close the port counts as closed, and
    // the destructor does not close it a second time.
    open_ = false;
    check(sp_close(port_), "Closing " + name_ + " failed");
}

// Collects all settings in a configuration object and applies them with the single call at the
// end, so a setting the library rejects on the way leaves the port untouched.
void LibSerialPort::configure(const SerialPortConfig& settings) {
    requireOpen("Configuring");
    const std::string what = "Configuring " + name_ + " failed";
    PortConfig config;
    check(sp_set_config_baudrate(config.get(), settings.baudRate), what);
    check(sp_set_config_bits(config.get(), settings.dataBits), what);
    check(sp_set_config_parity(config.get(), toLibrary(settings.parity)), what);
    check(sp_set_config_stopbits(config.get(), settings.stopBits), what);
    check(sp_set_config_xon_xoff(config.get(), SP_XONXOFF_DISABLED), what);
    // A fresh configuration leaves every field it is not given unchanged.
    if (settings.rts)
        check(sp_set_config_rts(config.get(), *settings.rts ? SP_RTS_ON : SP_RTS_OFF), what);
    check(sp_set_config_cts(config.get(), SP_CTS_IGNORE), what);
    check(sp_set_config_dsr(config.get(), SP_DSR_IGNORE), what);
    if (settings.dtr)
        check(sp_set_config_dtr(config.get(), *settings.dtr ? SP_DTR_ON : SP_DTR_OFF), what);
    // Rules out every kind of handshake; RTS and DTR keep the fixed on or off level chosen above.
    check(sp_set_config_flowcontrol(config.get(), SP_FLOWCONTROL_NONE), what);
    check(sp_set_config(port_, config.get()), what);
}

// Returns the number of bytes written, which is below the size of the input when the time runs out
// first. A time-out does not throw, so the caller must compare the counts.
std::size_t LibSerialPort::blockingWrite(std::span<const std::uint8_t> bytes,
                                         std::chrono::milliseconds timeout) {
    requireOpen("Writing to");
    if (bytes.empty())
        return 0;
    return countOrThrow(
        sp_blocking_write(port_, bytes.data(), bytes.size(), boundedTimeoutMs(timeout)),
        "Writing to " + name_ + " failed");
}

// Hands over what the system accepts at once and returns that count; the caller has to send the
// rest again.
std::size_t LibSerialPort::nonblockingWrite(std::span<const std::uint8_t> bytes) {
    requireOpen("Writing to");
    if (bytes.empty())
        return 0;
    return countOrThrow(sp_nonblocking_write(port_, bytes.data(), bytes.size()),
                        "Writing to " + name_ + " failed");
}

// Waits until count bytes have arrived or the time is up. A time-out returns what came so far:
// asking for 64 bytes when 20 arrive gives a vector of 20.
std::vector<std::uint8_t> LibSerialPort::blockingRead(std::size_t count,
                                                      std::chrono::milliseconds timeout) {
    requireOpen("Reading from");
    std::vector<std::uint8_t> bytes(count);
    if (count == 0)
        return bytes;
    const std::size_t read =
        countOrThrow(sp_blocking_read(port_, bytes.data(), count, boundedTimeoutMs(timeout)),
                     "Reading from " + name_ + " failed");
    // Cuts off the zero-filled tail that the read did not reach, so the size tells how many bytes
    // are real.
    bytes.resize(read);
    return bytes;
}

// Takes only the bytes already received, at most maxCount. An empty result means that nothing was
// waiting; a failure throws.
std::vector<std::uint8_t> LibSerialPort::nonblockingRead(std::size_t maxCount) {
    requireOpen("Reading from");
    std::vector<std::uint8_t> bytes(maxCount);
    if (maxCount == 0)
        return bytes;
    const std::size_t read = countOrThrow(sp_nonblocking_read(port_, bytes.data(), maxCount),
                                          "Reading from " + name_ + " failed");
    bytes.resize(read);
    return bytes;
}

std::size_t LibSerialPort::inputWaiting() {
    requireOpen("Reading from");
    return countOrThrow(sp_input_waiting(port_), "Reading from " + name_ + " failed");
}

std::vector<SerialPortInfo> LibSerialPortEnumerator::allPorts() {
    sp_port** list = nullptr;
    check(sp_list_ports(&list), "Listing the serial ports failed");
    // Frees the list and its port objects on every path, also when copying an entry throws. The
    // infos stay valid because infoOf() copies the texts.
    const std::unique_ptr<sp_port*, decltype(&sp_free_port_list)> ports(list, sp_free_port_list);
    std::vector<SerialPortInfo> infos;
    // The library ends the list with a null pointer instead of giving a count.
    for (sp_port** port = ports.get(); *port != nullptr; ++port)
        infos.push_back(infoOf(*port));
    return infos;
}

std::vector<SerialPortInfo> LibSerialPortEnumerator::listPorts() const {
    return devicePorts(allPorts());
}

bool LibSerialPortEnumerator::isPresent(const std::string& name) const {
    // Searches the unfiltered list, read afresh on each call, so a port that listPorts() leaves
    // out still counts as present.
    return std::ranges::any_of(allPorts(),
                               [&name](const SerialPortInfo& info) { return info.name == name; });
}

std::vector<SerialPortInfo> LibSerialPortEnumerator::devicePorts(std::vector<SerialPortInfo> all) {
    std::erase_if(all, [](const SerialPortInfo& port) { return !port.canBeDevice(); });
    return all;
}

// The port comes back closed, and a failed lookup of the name throws here, before any attempt to
// open it.
std::unique_ptr<SerialPort> LibSerialPortEnumerator::portByName(const std::string& name) const {
    return std::make_unique<LibSerialPort>(name);
}

}  // namespace vg
