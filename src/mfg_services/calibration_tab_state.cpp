/*
 * Turns the bytes of one serial device into smoothed channel values and uses them to work out and
 * write new channel gains. connect() opens the port, sets the flags that decide the channel count,
 * reads the gains and then starts the poll timer. From there a tick runs pollSerialData(),
 * handleSerialData(), dispatchLine() and parseChannels() to acceptFrame(), which updates
 * smoothedValues_, the tare and the display. calibrateChannel() combines those values with
 * tareOffsets_ and currentGains_, so gains and readings must come from the same device. Coroutines
 * can outlive the object: they hold a QPointer and test it before touching members after a wait.
 */
#include "mfg_services/calibration_tab_state.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/debug_log.h"
#include "core/errors.h"
#include "core/number_format.h"
#include "core/text.h"
#include "device/decimal_token.h"
#include "device/force_conversions.h"
#include "device/serial_port_enumerator.h"
#include "device/serial_port_loss.h"
#include "device/usb_device_parser.h"
#include "mfg_services/calibration_calculator.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/cloud_function_caller.h"
#include "mfg_services/serial_port_line_reader.h"
#include "platform/clock.h"
#include "platform/failure.h"

namespace vg {
namespace {

// In m/s². Grams divided by 1000 and multiplied by this give newtons: 20011 g is 20.011 kg, about
// 196.24 N.
constexpr double kStandardGravity = 9.80665;
// Serves as a status and as the failure connect() throws. connectFailureStatus() recognises it by
// its opening words, so a change of this text must be made there too.
constexpr const char* kGainsUnavailable = "Failed to retrieve calibration gains from device";

void logCalibrationTabState(const std::string& line) {
    DebugLog::write(line);
}

// The system could not open the port for a reason of its own; the status names that reason.
class PortOpenFailure : public Failure {
  public:
    // The base gets only the general text; the library's own message stays apart so that
    // connectFailureStatus() can search it and add it in parentheses.
    explicit PortOpenFailure(std::string libraryMessage)
        : Failure("Failed to open port"), libraryMessage_(std::move(libraryMessage)) {}
    const std::string& libraryMessage() const { return libraryMessage_; }

  private:
    std::string libraryMessage_;
};

// Rethrowing is the way to learn the type behind an exception_ptr. The pointer must not be null,
// as rethrowing a null one is undefined. A failure that is no SerialPortError gives none, which
// compares unequal to every kind.
std::optional<SerialPortError::Kind> serialKindOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const SerialPortError& e) {
        return e.kind();
    } catch (...) {
        return std::nullopt;
    }
}

// Empty for any failure but PortOpenFailure, and an empty message adds no parentheses to the
// status.
std::string libraryMessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const PortOpenFailure& e) {
        return e.libraryMessage();
    } catch (...) {
        return {};
    }
}

// The status of a failed connect. The system's texts differ between Windows and Linux, so
// the serial layer's own kind of failure counts as well as the texts, those of the failure
// and those the system gave when the port would not open.
std::string connectFailureStatus(const std::exception_ptr& failure) {
    const std::string text = failureText(failure);
    const std::string libraryMessage = libraryMessageOf(failure);
    const std::optional<SerialPortError::Kind> kind = serialKindOf(failure);
    const auto says = [&](std::string_view part) {
        return text.find(part) != std::string::npos ||
               libraryMessage.find(part) != std::string::npos;
    };
    // The first match wins, so the order of these checks decides the status when a failure fits
    // more than one. This text is tested first because it comes from a device that did open, where
    // advice about the port would mislead.
    if (says("Failed to retrieve calibration gains"))
        return "Connection failed: Unable to retrieve calibration gains. Please ensure device "
               "firmware supports calibration.";
    if (kind == SerialPortError::Kind::accessDenied || says("Permission denied") ||
        says("Access is denied"))
        return "Connection failed: Port is in use by another application";
    if (kind == SerialPortError::Kind::deviceDisconnected || says("No such file or directory"))
        return "Connection failed: Device disconnected or port not found";
    // Nothing matched: the failure's own text is shown, followed by the system's message when the
    // port itself would not open.
    std::string status = "Connection failed: " + text;
    if (!libraryMessage.empty())
        status += " (" + libraryMessage + ")";
    return status;
}

// Opens a port with the device link's line settings. Failures that tell an absent device or
// a port held elsewhere pass on as they are; others become "Failed to open port".
std::shared_ptr<SerialPort> openPort(const SerialPortEnumerator& ports, const std::string& name) {
    std::shared_ptr<SerialPort> port;
    try {
        port = ports.portByName(name);
        port->open();
    } catch (const SerialPortError& e) {
        // The rethrow keeps the type SerialPortError, which serialKindOf() needs to tell a busy
        // port from a missing one.
        if (e.kind() != SerialPortError::Kind::other)
            throw;
        throw PortOpenFailure(e.what());
    }
    try {
        port->configure(SerialPortConfig::deviceLink());
    } catch (...) {
        // The caller has not received the port yet, so its port_ is unset and releaseConnection()
        // could not close this one. Without the close here the port could stay held after a failed
        // configure().
        port->close();
        throw;
    }
    return port;
}

// Takes at most the first count values and stops early when there are fewer: {32768, 32000, 5, 6}
// with count 2 gives "32768, 32000".
std::string joined(const std::vector<int>& values, std::size_t count) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count && i < values.size(); ++i)
        texts.push_back(std::to_string(values[i]));
    return join(texts, ", ");
}

std::string listText(const std::vector<int>& values) {
    return "[" + joined(values, values.size()) + "]";
}

bool containsText(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// The ports, service and clock are kept as references and must outlive this object. The service
// must also outlive any record still being sent, since recordChannel() goes on after the tab is
// gone. The timer is only set up here; connect() starts it.
CalibrationTabState::CalibrationTabState(const SerialPortEnumerator& ports,
                                         CalibrationService& calibrationService, Clock& clock,
                                         std::optional<std::string> tabSerialNumber,
                                         QObject* parent)
    : QObject(parent),
      ports_(ports),
      calibrationService_(calibrationService),
      clock_(clock),
      tabSerialNumber_(std::move(tabSerialNumber)),
      pollTimer_(clock, pollInterval) {}

CalibrationTabState::~CalibrationTabState() {
    dispose();
}

void CalibrationTabState::attach() {
    // Disposal is final: once disposed_ is set, a later attach() does nothing.
    if (shown_ || disposed_)
        return;
    // Must be set before detectDevices(), which returns at once while the tab is not shown.
    shown_ = true;
    deviceCommunicator_ = std::make_shared<const UsbDeviceCommunicator>(clock_);
    detectDevices();
}

void CalibrationTabState::dispose() {
    if (disposed_)
        return;
    // Closes the port without a screen update. It is a no-op for the port when none is open, so
    // disposing before any connect is fine.
    disconnect(false);
    shown_ = false;
    disposed_ = true;
}

bool CalibrationTabState::stillShown(const QPointer<CalibrationTabState>& self) {
    // The pointer is tested first: it turns null when the object is destroyed, and shown_ may then
    // not be read.
    return self && self->shown_;
}

void CalibrationTabState::notify() {
    if (shown_)
        emit changed();
}

int CalibrationTabState::channelCount() const {
    // The flags are set only in connect() and stay after a disconnect, so the count remains that
    // of the last device until another connects. Before the first connect it is 4.
    return isTenvo_ ? 1 : isAdlox_ ? 2 : 4;
}

DeviceType CalibrationTabState::displayDeviceType() const {
    if (isTenvo_)
        return DeviceType::cable;
    if (isAdlox_)
        return DeviceType::groin;
    return deviceType_.value_or(DeviceType::plate);
}

std::string CalibrationTabState::formatTime(const QDateTime& time) const {
    // Both divisions drop the remainder: 59 s gives 0 and "just now", 150 s gives "2 min ago", and
    // 9000 s is 150 minutes, hence "2 hours ago". A time ahead of the clock is negative and also
    // reads "just now".
    const qint64 minutes = time.secsTo(clock_.now()) / 60;
    if (minutes < 1)
        return "just now";
    if (minutes > 59)
        return std::to_string(minutes / 60) + " hours ago";
    return std::to_string(minutes) + " min ago";
}

void CalibrationTabState::selectPort(const std::string& portName) {
    // The name is not checked against the list here; the next search drops a choice it does not
    // find.
    selectedPort_ = portName;
    notify();
}

void CalibrationTabState::setTargetWeightText(std::string text) {
    targetWeightText_ = std::move(text);
    // The text is stored unchecked, as calibrateChannel() parses it when it is needed. With no
    // port chosen the weight belongs to no device, and the next connect replaces it with the
    // type's default.
    targetWeightDevice_.reset();
    if (selectedPort_)
        targetWeightDevice_ = knownSerialNumber(entryFor(*selectedPort_).serialNumber);
}

// The weight of another device type would write a gain that makes this device read wrong. A
// weight is kept only for the board it was typed for, and a port's name is no board: another
// board plugged in at the port would be calibrated against a weight typed for the one before.
void CalibrationTabState::takeTargetWeightFor(const PortEntry& entry) {
    if (targetWeightDevice_ && isSameSerialNumber(*targetWeightDevice_, entry.serialNumber))
        return;
    // Reads isTenvo_ and isAdlox_, so connect() must set both for the new device before it calls
    // this.
    targetWeightText_ = isTenvo_   ? tenvoTargetGrams
                        : isAdlox_ ? adloxTargetGrams
                                   : plateTargetGrams;
    targetWeightDevice_ = knownSerialNumber(entry.serialNumber);
}

CalibrationTabState::PortEntry CalibrationTabState::PortEntry::of(
    const AvailableUsbDevice& device) {
    return {device.portName(), device.productName(), device.serialNumber(), device.deviceType()};
}

CalibrationTabState::PortEntry CalibrationTabState::PortEntry::placeholder(
    const std::string& portName) {
    // With no type and an empty serial, such a device takes the plate path, and recordChannel()
    // sends nothing for it because the type is missing.
    return {portName, "Device", "", std::nullopt};
}

CalibrationTabState::PortEntry CalibrationTabState::entryFor(const std::string& portName) const {
    // Answers from the last search, not from the system. connect() compares this with
    // entryListedNow() to notice a board swapped since.
    if (const std::optional<AvailableUsbDevice> device = listedAt(availableDevices_, portName))
        return PortEntry::of(*device);
    return PortEntry::placeholder(portName);
}

CalibrationTabState::PortEntry CalibrationTabState::entryListedNow(
    const std::string& portName) const {
    const std::optional<AvailableUsbDevice> device =
        listedAt(UsbDeviceParser::extractAllDevices(ports_.listPorts()), portName);
    // A search offers only devices with a serial; any other connects as the placeholder.
    if (device && device->hasSerialNumber())
        return PortEntry::of(*device);
    return PortEntry::placeholder(portName);
}

void CalibrationTabState::detectDevices() {
    if (!shown_)
        return;
    std::vector<SerialPortInfo> listed;
    try {
        listed = ports_.listPorts();
    } catch (...) {
        // A failed listing leaves the earlier device list and the choice as they were.
        logCalibrationTabState("Error detecting devices: " + currentFailureText());
        return;
    }
    takeDetectedPorts(listed);
}

void CalibrationTabState::takeDetectedPorts(const std::vector<SerialPortInfo>& listed) {
    if (!shown_)
        return;
    std::vector<AvailableUsbDevice> found;
    try {
        found = UsbDeviceParser::extractAllDevices(listed);
    } catch (...) {
        logCalibrationTabState("Error detecting devices: " + currentFailureText());
        return;
    }
    std::vector<AvailableUsbDevice> kept;
    std::ranges::copy_if(found, std::back_inserter(kept),
                         [](const AvailableUsbDevice& d) { return d.hasSerialNumber(); });
    // Replaced only after parsing succeeded. The unfiltered list is still needed below, to tell
    // "no device" from "devices without a serial number".
    availableDevices_ = kept;
    // A choice that is no longer listed is dropped before the single-device rule below. If the
    // chosen port vanished and one other device remains, that one becomes the choice; with two
    // left, the operator must choose.
    if (selectedPort_ && !listedAt(kept, *selectedPort_))
        selectedPort_.reset();
    if (!kept.empty()) {
        statusMessage_ = "Found " + std::to_string(kept.size()) + " Orvane device(s)";
        if (kept.size() == 1 && !selectedPort_)
            selectedPort_ = kept.front().portName();
    } else {
        statusMessage_ = found.empty() ? "No Orvane devices found"
                                       : "Found Orvane devices but serial numbers unavailable";
    }
    notify();
}

QCoro::Task<> CalibrationTabState::connect() {
    if (!selectedPort_) {
        if (shown_) {
            // connectRefusal() gives none while connected or connecting, even if a search has
            // cleared the choice; the fallback text covers that case.
            statusMessage_ = connectRefusal().value_or(noChoiceText);
            notify();
        }
        co_return;
    }
    // A copy, because the operator or a search can change selectedPort_ while this coroutine
    // waits.
    const std::string portName = *selectedPort_;
    const QPointer<CalibrationTabState> self(this);
    // Runs before the first notify(), so the screen shows no old values beside "Connecting...".
    forgetPreviousDevice();
    isConnecting_ = true;
    statusMessage_ = "Connecting...";
    notify();
    logCalibrationTabState("Attempting to connect to port: " + portName);

    std::exception_ptr failure;
    try {
        port_ = openPort(ports_, portName);
        // This copy keeps the port object alive through the waits, even if closePort() resets
        // port_, and later shows whether port_ is still the same connection.
        const std::shared_ptr<SerialPort> port = port_;
        // The list holds what the last search found, and the board listed may have been
        // swapped since for one the system gave the same port name: the board is the one the
        // system lists at the open port, and it must be the one chosen.
        const PortEntry entry = entryListedNow(portName);
        if (!listingStillHolds(entryFor(portName).serialNumber, entry.serialNumber)) {
            logCalibrationTabState("Not connecting: " + portName +
                                   " no longer holds the device listed");
            endFailedConnect(notListedDeviceText);
            co_return;
        }
        // Either the listed type or a mark in the serial is enough. Both flags must be set before
        // the gains are read, since parseGainResponse() judges the reply by channelCount().
        isTenvo_ =
            entry.deviceType == DeviceType::cable || containsText(entry.serialNumber, "CABLE");
        isAdlox_ =
            entry.deviceType == DeviceType::groin || containsText(entry.serialNumber, "GROIN");
        takeTargetWeightFor(entry);

        const std::shared_ptr<const UsbDeviceCommunicator> communicator =
            deviceCommunicator_ ? deviceCommunicator_
                                : std::make_shared<const UsbDeviceCommunicator>(clock_);
        co_await communicator->stopDeviceLogging(port);
        // The object may have been destroyed during the wait, so nothing of it may be touched
        // before this test. The same holds after each wait below.
        if (!self)
            co_return;
        co_await communicator->setSampleRateIdle(port);
        if (!self)
            co_return;
        const bool gainsRead = co_await requestCurrentGains();
        if (!self)
            co_return;
        // requestCurrentGains() reports trouble by returning false, not by throwing. The throw
        // leads to the shared clean-up, which closes the port and sets the final status.
        if (!gainsRead)
            throw Failure(kGainsUnavailable);
        // A disconnect() during a wait resets port_. Without this test polling would start and the
        // tab would show a connection that has no port.
        if (port_ != port)
            throw Failure("The connection was closed while it was being made");

        // Starts only now, since a running poll would compete with the gain reply for the port's
        // bytes. The filter, offsets and line count then start from zero, so the automatic tare is
        // taken from this connection's lines.
        pollTimer_.start([this] { pollSerialData(); });
        smoothedValues_ = {};
        tareOffsets_ = {};
        autoTared_ = false;
        autoTareCount_ = 0;
        if (shown_) {
            isConnected_ = true;
            isConnecting_ = false;
            // A serial number given to the tab takes precedence over the device's own, and
            // channelRecord() stores whichever is set here.
            serialNumber_ = tabSerialNumber_ ? *tabSerialNumber_ : entry.serialNumber;
            deviceType_ = entry.deviceType;
            statusMessage_ = "Connected to " + *serialNumber_ + " (" + entry.productName + ")";
            notify();
        }
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure may have come out of a wait during which the tab was destroyed; then there is no
    // port or status left to touch.
    if (!self)
        co_return;
    logCalibrationTabState("Connection failed: " + failureText(failure));
    endFailedConnect(connectFailureStatus(failure));
}

void CalibrationTabState::endFailedConnect(std::string status) {
    // Runs even when the tab is not shown, so that the port is not left open; only the status
    // depends on shown_.
    releaseConnection();
    if (shown_) {
        isConnecting_ = false;
        statusMessage_ = std::move(status);
        notify();
    }
}

// The device at the port may be another one now. Its readings and gains, shown, would pass for
// the new device's, and Set would work out the new device's gain from the gains before were its
// gain reply refused.
void CalibrationTabState::forgetPreviousDevice() {
    // calibrateChannel() works from these gains, so they return to 32768 until the new device's
    // reply replaces them.
    currentGains_.fill(defaultGain);
    lastGainRead_.reset();
    smoothedValues_ = {};
    displayedValues_ = {};
    tareOffsets_ = {};
}

void CalibrationTabState::closePort() {
    // The timer stops before the port closes, so no tick is started for a port that is going away.
    pollTimer_.stop();
    if (port_) {
        try {
            port_->close();
        } catch (...) {
            logCalibrationTabState("Error closing port: " + currentFailureText());
        }
        // Reset even when close() threw, so the tab never keeps a port it has given up. A
        // coroutine still waiting on the port holds its own shared pointer.
        port_.reset();
    }
    autoTared_ = false;
    autoTareCount_ = 0;
}

void CalibrationTabState::releaseConnection() {
    // Gains, tare offsets and the Tenvo and Adlox flags are not cleared here; connect() replaces
    // them for the next device.
    closePort();
    isConnected_ = false;
    serialNumber_.reset();
    deviceType_.reset();
}

void CalibrationTabState::loseConnection() {
    // Follows a port found gone by the poll. Clearing the readings keeps the last values from
    // looking live, while the tare offsets and gains stay until the next connect.
    releaseConnection();
    isReadingGains_ = false;
    smoothedValues_ = {};
    displayedValues_ = {};
    statusMessage_ = connectionLostText;
    notify();
}

void CalibrationTabState::disconnect(bool updateUI) {
    // The port is closed in every case. Without updateUI, or with the tab not shown, the
    // connection fields and status keep their values, which is what dispose() relies on to stay
    // silent.
    closePort();
    if (updateUI && shown_) {
        isConnected_ = false;
        serialNumber_.reset();
        deviceType_.reset();
        statusMessage_ = "Disconnected";
        notify();
    }
}

QCoro::Task<bool> CalibrationTabState::requestCurrentGains() {
    if (!shown_ || !port_)
        co_return false;
    // Held for the whole exchange and compared with port_ afterwards, since the tab may be
    // disconnected while the device answers.
    const std::shared_ptr<SerialPort> port = port_;
    const std::shared_ptr<const UsbDeviceCommunicator> communicator =
        deviceCommunicator_ ? deviceCommunicator_
                            : std::make_shared<const UsbDeviceCommunicator>(clock_);
    const QPointer<CalibrationTabState> self(this);
    isReadingGains_ = true;
    statusMessage_ = "Reading current calibration values...";
    notify();
    // The poll would take the reply's bytes from the port: it rests while the device answers.
    const bool wasPolling = pollTimer_.isActive();
    pollTimer_.stop();

    std::optional<std::vector<int>> gains;
    std::exception_ptr failure;
    try {
        gains = co_await communicator->requestAllAdcGains(port);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    // Polling resumes only if it ran before and the same port is still open. During connect() it
    // was not running, so it is left to connect() to start it.
    if (wasPolling && port_ == port)
        pollTimer_.start([this] { pollSerialData(); });

    if (failure) {
        const std::string text = failureText(failure);
        logCalibrationTabState("Error requesting gains: " + text);
        if (shown_) {
            statusMessage_ = "Error reading gains: " + text;
            isReadingGains_ = false;
            notify();
        }
        co_return false;
    }
    // No exception, yet no gains either: this has its own status, apart from a read that failed
    // with an error.
    if (!gains || gains->empty()) {
        if (shown_) {
            statusMessage_ = kGainsUnavailable;
            isReadingGains_ = false;
            notify();
        }
        co_return false;
    }
    logCalibrationTabState("Processing gain response: " + listText(*gains));
    parseGainResponse(*gains);
    // True means that a reply with values arrived. parseGainResponse() may still have refused
    // their number, in which case currentGains_ is unchanged and the status says so.
    co_return true;
}

void CalibrationTabState::parseGainResponse(const std::vector<int>& gains) {
    if (!shown_)
        return;
    const auto count = static_cast<int>(gains.size());
    // Devices with one or two channels may also answer with four values. For a Tenvo reply of
    // [32768, 32000, 32000, 32000] the count 4 is accepted and only the first value is taken;
    // three values would be refused.
    const bool accepted = count == channelCount() || (count == 4 && (isTenvo_ || isAdlox_));
    if (!accepted) {
        logCalibrationTabState("Unexpected number of gains: " + std::to_string(count));
        statusMessage_ = "Invalid gain response format";
        isReadingGains_ = false;
        notify();
        return;
    }
    const auto taken = static_cast<std::size_t>(channelCount());
    for (std::size_t i = 0; i < taken; ++i)
        currentGains_[i] = gains[i];
    statusMessage_ = isTenvo_ ? "Retrieved gain: " + std::to_string(gains[0])
                              : "Retrieved gains: " + joined(gains, taken);
    lastGainRead_ = clock_.now();
    isReadingGains_ = false;
    notify();
}

void CalibrationTabState::pollSerialData() {
    if (!port_ || !shown_)
        return;
    const QPointer<CalibrationTabState> self(this);
    const std::shared_ptr<SerialPort> port = port_;
    try {
        // Handling bytes can emit changed(), and a receiver may disconnect or destroy the tab. The
        // returned value therefore says whether reading may go on: the object exists, is shown and
        // still has this very port.
        SerialPortLineReader::readWaiting(*port, [this, &self, &port](auto bytes) {
            handleSerialData(bytes);
            return self && shown_ && port_ == port;
        });
    } catch (...) {
        // Tested before any member is read, as the tab may have gone while the bytes were handled.
        if (!self)
            return;
        const std::exception_ptr failure = std::current_exception();
        logCalibrationTabState("Error polling serial data: " + failureText(failure));
        // A passing fault leaves the next tick to try again; a port that is gone ends the
        // connection, so that nothing goes on as if the device were there.
        if (port_ == port && isPortGone(failure, ports_, port->name()))
            loseConnection();
    }
}

void CalibrationTabState::handleSerialData(std::span<const std::uint8_t> bytes) {
    // One read can complete several lines; they are dispatched in the order they came.
    for (const std::string& line : lineBuffer_.append(bytes))
        dispatchLine(line);
}

void CalibrationTabState::dispatchLine(const std::string& line) {
    // Parts at every single space: a run of spaces gives empty parts.
    const std::vector<std::string_view> parts = split(line, ' ');
    const std::string count = std::to_string(parts.size());
    if (isTenvo_) {
        if (parts.size() == 2)
            parseTenvoData(parts);
        else
            logCalibrationTabState("Unexpected Tenvo data format: " + count +
                                   " parts in line: " + line);
    } else if (isAdlox_) {
        if (parts.size() == 2)
            parseAdloxData(parts);
        else
            logCalibrationTabState("Unexpected Adlox data format: " + count +
                                   " parts in line: " + line);
    } else if (parts.size() == 5 || parts.size() == 9) {
        // Both forms begin with the time and four channels, so "1200 10 20 30 40" is used whole
        // and of nine parts the last four are ignored.
        parseForceData(std::vector<std::string_view>(parts.begin(), parts.begin() + 5));
    } else if (parts.size() != 1) {
        // On the plate path a line without any space is dropped without a log entry. A doubled
        // space in a five-part line makes six parts, which lands here.
        logCalibrationTabState("Unexpected data format: " + count + " parts in line: " + line);
    }
}

void CalibrationTabState::parseForceData(const std::vector<std::string_view>& parts) {
    // The first part is the device's time.
    parseChannels(parts, {1, 2, 3, 4}, "Error parsing force data: ");
}

void CalibrationTabState::parseAdloxData(const std::vector<std::string_view>& parts) {
    parseChannels(parts, {0, 1}, "Error parsing Adlox data: ");
}

void CalibrationTabState::parseTenvoData(const std::vector<std::string_view>& parts) {
    // The first part is the device's time.
    parseChannels(parts, {1}, "Error parsing Tenvo data: ");
}

void CalibrationTabState::parseChannels(const std::vector<std::string_view>& parts,
                                        std::initializer_list<std::size_t> partOfChannel,
                                        const char* failureLine) {
    // The parse methods are public and may be given fewer parts than they index, so the indexes
    // are checked before use. The position in partOfChannel is the channel, the number there the
    // part: {1, 2, 3, 4} puts part 1 into channel 0.
    if (!shown_ || std::ranges::any_of(partOfChannel,
                                       [&parts](std::size_t part) { return part >= parts.size(); }))
        return;
    // Every value of the line is read before anything changes.
    Values values = smoothedValues_;
    try {
        std::size_t channel = 0;
        for (std::size_t part : partOfChannel)
            values[channel++] = readDecimalNumber(parts[part]);
    } catch (...) {
        // One unreadable value discards the whole line, so the channels never mix values of
        // different lines.
        logCalibrationTabState(failureLine + currentFailureText());
        return;
    }
    acceptFrame(values);
}

void CalibrationTabState::acceptFrame(const Values& values) {
    const auto channels = static_cast<std::size_t>(channelCount());
    // Exponential smoothing: each line moves the value 15% of the way to the new reading. From 0
    // with a steady 1000 it gives 150, then 277.5, then 385.875.
    for (std::size_t i = 0; i < channels; ++i)
        smoothedValues_[i] = smoothing * values[i] + (1.0 - smoothing) * smoothedValues_[i];
    // The count rises only until the automatic tare is done; the tenth accepted line triggers it,
    // and closePort() arms it again.
    if (!autoTared_ && ++autoTareCount_ >= autoTareLines) {
        autoTared_ = true;
        for (std::size_t i = 0; i < channels; ++i)
            tareOffsets_[i] = smoothedValues_[i];
        statusMessage_ = "Auto-tared on connection";
        notify();
    }
    // Smoothing runs on every line, but the shown values change on every third, which spares the
    // screen two updates of three. Calibration reads the smoothed values, not these.
    if (++repaintCounter_ >= linesPerRepaint) {
        repaintCounter_ = 0;
        for (std::size_t i = 0; i < channels; ++i)
            displayedValues_[i] = smoothedValues_[i];
        notify();
    }
}

void CalibrationTabState::tare() {
    if (!shown_ || !port_)
        return;
    // The offsets are a snapshot in raw ADC units. Nothing is sent to the device;
    // calibrateChannel() subtracts them from the reading.
    for (std::size_t i = 0; i < static_cast<std::size_t>(channelCount()); ++i)
        tareOffsets_[i] = smoothedValues_[i];
    statusMessage_ = "Device tared (offsets saved in ADC units)";
    notify();
}

QCoro::Task<> CalibrationTabState::setChannelGain(int channel, int gain) {
    const std::shared_ptr<SerialPort> port = port_;
    // Throws rather than setting a status; writeChannelGain() catches this together with write
    // failures and reports them the same way.
    if (!port)
        throw StateError("No open port");
    const std::shared_ptr<const UsbDeviceCommunicator> communicator =
        deviceCommunicator_ ? deviceCommunicator_
                            : std::make_shared<const UsbDeviceCommunicator>(clock_);
    co_await communicator->setAdcGain(port, channel, gain);
}

std::optional<std::string> CalibrationTabState::connectRefusal() const {
    if (isConnected_ || isConnecting_ || selectedPort_)
        return std::nullopt;
    // Distinguishes an empty list, where searching again helps, from a list in which nothing is
    // chosen.
    return std::string(availableDevices_.empty() ? noDeviceText : noChoiceText);
}

std::optional<std::string> CalibrationTabState::channelActionsRefusal() const {
    if (isConnected_)
        return std::nullopt;
    return std::string(notConnectedText);
}

bool CalibrationTabState::refuseChannelAction() {
    const std::optional<std::string> refusal = channelActionsRefusal();
    if (!refusal)
        return false;
    statusMessage_ = *refusal;
    notify();
    return true;
}

QCoro::Task<> CalibrationTabState::calibrateChannel(int channel) {
    // refuseChannelAction() stands last because it changes the status: a channel out of range ends
    // the call without touching the screen.
    if (!shown_ || channel < 0 || channel >= channelCount() || refuseChannelAction())
        co_return;
    const auto index = static_cast<std::size_t>(channel);
    const std::string channelText = std::to_string(channel + 1);

    const std::optional<double> target = parseDouble(targetWeightText_);
    // The finite test is needed besides the comparison, because NaN compares false with <= 0 and
    // would pass as a weight.
    if (!target || !std::isfinite(*target) || *target <= 0) {
        statusMessage_ = noTargetWeightText;
        notify();
        co_return;
    }
    const double grams = *target;
    int newGain = 0;
    try {
        // A Tenvo device can be recognised by its serial alone and have no listed type, so the
        // flag decides before deviceType_ does.
        const DeviceType conversion =
            isTenvo_ ? DeviceType::cable : deviceType_.value_or(DeviceType::plate);
        const double targetAdc =
            ForceConversions::newtonToRawAdc(conversion, kStandardGravity * grams / 1000.0);
        // Reading and offset are both smoothed ADC values, so the difference is what the load
        // alone adds: 5200 with an offset of 200 gives 5000, to be compared with the target in the
        // same unit.
        const double reading = smoothedValues_[index] - tareOffsets_[index];
        newGain = CalibrationCalculator::calculateNewGain(currentGains_[index], reading, targetAdc);
    } catch (...) {
        statusMessage_ = "Calibration error: " + currentFailureText();
        notify();
        co_return;
    }

    const QPointer<CalibrationTabState> self(this);
    // Built before the write, while the serial number, type and offset still belong to this
    // device; a disconnect during the wait would clear the first two.
    ChannelRecord record =
        channelRecord(channel, newGain, grams, tareOffsets_[index],
                      "Calibration saved for channel ", "Failed to save calibration: ");
    if (!co_await writeChannelGain(channel, newGain))
        co_return;
    if (stillShown(self)) {
        // Changed only after the device took the gain, because the next calibration starts from
        // this value.
        currentGains_[index] = newGain;
        statusMessage_ =
            "Channel " + channelText + " calibrated with gain: " + std::to_string(newGain);
        notify();
    }
    // Outside the shown test on purpose: the gain is in the device by now, and the record needs
    // nothing from this object.
    co_await recordChannel(std::move(record));
}

QCoro::Task<> CalibrationTabState::resetChannelGain(int channel) {
    if (!shown_ || channel < 0 || channel >= channelCount() || refuseChannelAction())
        co_return;
    const std::string channelText = std::to_string(channel + 1);
    const QPointer<CalibrationTabState> self(this);
    // A reset is recorded with the default gain and with zero for both weight and offset. The
    // tab's own tare offsets are left alone.
    ChannelRecord record =
        channelRecord(channel, defaultGain, 0.0, 0.0, "Calibration reset saved for channel ",
                      "Failed to save calibration reset: ");
    if (!co_await writeChannelGain(channel, defaultGain))
        co_return;
    if (stillShown(self)) {
        currentGains_[static_cast<std::size_t>(channel)] = defaultGain;
        statusMessage_ = "Channel " + channelText + " reset to default gain";
        notify();
    }
    co_await recordChannel(std::move(record));
}

// A failed write (the device was unplugged) must not leave the calibration or reset that asked
// for it: nothing was written, the gain shown stays, nothing is recorded, and the status says
// why while the tab is shown. A successful write is recorded even when the tab has gone.
QCoro::Task<bool> CalibrationTabState::writeChannelGain(int channel, int gain) {
    const QPointer<CalibrationTabState> self(this);
    std::exception_ptr failure;
    try {
        co_await setChannelGain(channel, gain);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return true;
    const std::string text = failureText(failure);
    logCalibrationTabState("Gain write failed on channel " + std::to_string(channel + 1) + ": " +
                           text);
    if (stillShown(self)) {
        statusMessage_ = "Calibration error: " + text;
        notify();
    }
    co_return false;
}

CalibrationTabState::ChannelRecord CalibrationTabState::channelRecord(
    int channel, int gain, double referenceGrams, double tareOffset, const char* savedLine,
    const char* failedLine) const {
    // The service and the two texts are kept as plain pointers, so the texts must be literals or
    // live as long. An unknown serial becomes an empty string, which recordChannel() takes as
    // nothing to record.
    return ChannelRecord{&calibrationService_,
                         serialNumber_.value_or(std::string()),
                         deviceType_,
                         channel,
                         gain,
                         referenceGrams,
                         tareOffset,
                         savedLine,
                         failedLine};
}

// Static and given its record by value: the coroutine owns all it needs except the service, so it
// can finish after the tab is destroyed.
QCoro::Task<> CalibrationTabState::recordChannel(ChannelRecord record) {
    if (record.serialNumber.empty() || !record.deviceType)
        co_return;
    try {
        std::optional<std::string> noMethod;
        co_await record.service->recordChannelCalibration(
            record.channel, *record.deviceType, record.serialNumber, record.gain,
            record.referenceGrams, record.tareOffset, std::move(noMethod));
        // The service gets the channel counted from 0, while log and status texts count from 1.
        logCalibrationTabState(record.savedLine + std::to_string(record.channel + 1));
    } catch (...) {
        // An answer lost after the cloud may have stored the row is no failure to record again:
        // the row's key keeps it one row, and the log says it may be there.
        if (cloudMayHaveActed(std::current_exception()))
            logCalibrationTabState(
                "Calibration record of channel " + std::to_string(record.channel + 1) +
                " may have been stored: its answer was lost: " + currentFailureText());
        else
            logCalibrationTabState(record.failedLine + currentFailureText());
    }
}

}  // namespace vg

#include "moc_calibration_tab_state.cpp"
