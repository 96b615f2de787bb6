/*
 * Sends a firmware image packet by packet to a serial bootloader and waits for an answer to each
 * packet. There are two ways in: updateWithExistingConnection() takes the port of the live link
 * and commands the device into its bootloader, while forceDisconnectAndUpload() searches the ports
 * for a device already waiting there. Both leave the port in port_ and the device in device_
 * before they run upload(), which needs the two for the transfer and its timing. A failing packet
 * throws up to these entry points, which turn it into the error text, let go of the port and lower
 * the busy flag last.
 */
#include "device/firmware/usb_firmware_uploader.h"

#include <QFileInfo>
#include <algorithm>
#include <cctype>

#include "core/debug_log.h"
#include "device/byte_text.h"
#include "device/device_commands.h"
#include "device/device_connection_provider.h"
#include "device/firmware/bifu_ssbl.h"
#include "platform/completion.h"
#include "platform/failure.h"
#include "platform/run_detached.h"

namespace vg {

namespace {

constexpr const char* kUsbFirmwareUploaderComponent = "UsbFirmwareUploader";
// A port that keeps delivering is drained at most this many reads at a time.
constexpr int kMaxDrainReads = 10'000;

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// Reads and drops whatever waits on the port, without waiting for more.
void drain(SerialPort& port) {
    for (int reads = 0; reads < kMaxDrainReads; ++reads) {
        // Asked again after each read, since more bytes may have arrived meanwhile.
        const std::size_t waiting = port.inputWaiting();
        if (waiting == 0)
            return;
        port.nonblockingRead(waiting);
    }
}

// Vendor and product must both match, and an id the port does not report is compared as 0. The
// result points into the class's static table, so the caller may keep it.
const UsbFirmwareUploader::BootloaderBridge* bridgeOf(const SerialPortInfo& info) {
    for (const auto& bridge : UsbFirmwareUploader::bootloaderBridges) {
        if (info.usbVendorId.value_or(0) == bridge.vendorId &&
            info.usbProductId.value_or(0) == bridge.productId)
            return &bridge;
    }
    return nullptr;
}

}  // namespace

UsbFirmwareUploader::UsbFirmwareUploader(DeviceConnectionProvider& connection,
                                         const SerialPortEnumerator& ports, std::string keyText,
                                         Clock& clock, QObject* parent)
    : FirmwareUploader(clock, kUsbFirmwareUploaderComponent, "Firmware upload error: ", parent),
      connection_(connection),
      ports_(ports),
      keyText_(std::move(keyText)) {}

UsbFirmwareUploader::~UsbFirmwareUploader() {
    dispose();
}

DeviceType UsbFirmwareUploader::getDeviceTypeFromSerialNumber(std::string_view serialNumber) {
    std::string upper(serialNumber);
    // toupper() is undefined for negative values, so each character passes through unsigned char.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    using Rule = std::pair<std::string_view, DeviceType>;
    // The words are looked for anywhere in the text, in this order, and the first one found wins:
    // "cable-plate-7" becomes "CABLE-PLATE-7" and gives cable. An empty serial number matches
    // none, which is why the port search treats it separately.
    static constexpr std::array<Rule, 4> words{{{"GROIN", DeviceType::groin},
                                                {"NORDIC", DeviceType::nordic},
                                                {"CABLE", DeviceType::cable},
                                                {"PLATE", DeviceType::plate}}};
    for (const auto& [word, type] : words) {
        if (upper.find(word) != std::string::npos)
            return type;
    }
    return DeviceType::notOurDevice;
}

SerialPortConfig UsbFirmwareUploader::bootloaderPortConfig() {
    SerialPortConfig config;
    config.baudRate = bootloaderBaudRate;
    config.rts = std::nullopt;
    config.dtr = std::nullopt;
    return config;
}

// Can be called with no port held. A close that fails is only logged and port_ is dropped all the
// same, so the cleanup paths need no handling of their own.
void UsbFirmwareUploader::closePort() {
    if (!port_)
        return;
    try {
        port_->close();
    } catch (const std::exception& e) {
        log(std::string("Closing the port failed: ") + e.what());
    }
    port_.reset();
}

void UsbFirmwareUploader::dispose() {
    closePort();
}

// --- over the open connection ---

void UsbFirmwareUploader::startDeviceLogging() {
    // The callback below holds this copy, which keeps the port object alive even if port_ is reset
    // before the delay is over.
    const std::shared_ptr<SerialPort> port = port_;
    if (!port)
        return;
    try {
        const DeviceCommand command = {3, 0, 0};
        port->blockingWrite(command, commandWriteTimeout);
    } catch (const std::exception& e) {
        // Not fatal: the update goes on, and without a command sent there is no answer to discard.
        log(std::string("Sending 3, 0, 0 failed: ") + e.what());
        return;
    }
    // The device's answer is dropped a little later, while the caller goes on.
    clock_.callAfter(logDrainDelay, this, [port] {
        // The callback runs from the clock, after this method has returned, so a failure must be
        // caught here. Only the port is captured, hence the direct call to DebugLog.
        try {
            drain(*port);
        } catch (const std::exception& e) {
            DebugLog::write(kUsbFirmwareUploaderComponent,
                            std::string("Discarding the device's answer failed: ") + e.what());
        }
    });
}

QCoro::Task<bool> UsbFirmwareUploader::updateWithExistingConnection(
    std::shared_ptr<SerialPort> port, std::shared_ptr<const Device> device, QString imagePath) {
    // A second call leaves the running upload's port, device and error untouched and just returns
    // false.
    if (isUploading()) {
        log("Already uploading, aborting");
        co_return false;
    }
    begin(q("Preparing to update firmware..."));
    device_ = std::move(device);
    port_ = std::move(port);
    firmwareFilePath_ = std::move(imagePath);

    bool result = false;
    try {
        reportStatus(q("Preparing device for update..."));
        startDeviceLogging();
        co_await wait(commandSettleTime);

        reportStatus(q("Sending device to bootloader mode..."));
        // A missing device is treated like the types other than cable and gets
        // CMD_ENTER_BOOTLOADER.
        const bool cable = device_ && device_->deviceType == DeviceType::cable;
        const DeviceCommand command = {
            cable ? DeviceCommands::CMD_UPLOAD_FIRMWARE : DeviceCommands::CMD_ENTER_BOOTLOADER, 0,
            0};
        // Stopped before the command goes out, so that regular polling does not get between the
        // packets and the replies read from the same port.
        connection_.pauseDataPolling();
        // The port can be missing because none was passed in, or because dispose() dropped it
        // during the wait above.
        if (!port_)
            throw Failure("No serial port");
        const std::shared_ptr<SerialPort> link = port_;
        link->blockingWrite(command, commandWriteTimeout);
        // Emptied before and again after the wait, so that what the device sent on its way into
        // the bootloader does not stay in front of the first reply.
        drain(*link);
        co_await wait(commandSettleTime);
        drain(*link);

        // Only the plate's port is reconfigured; other types keep the link's settings. It has to
        // follow the command, which the device still receives at the old settings.
        if (device_ && device_->deviceType == DeviceType::plate) {
            reportStatus(q("Switching to bootloader baud rate..."));
            link->configure(bootloaderPortConfig());
            co_await wait(commandSettleTime);
        }
        result = co_await upload();
    } catch (...) {
        // Whatever the port, the image or a packet threw ends here as the error text, so the
        // cleanup below runs after a failure too.
        setError("Error during firmware update: " + currentFailureText());
        result = false;
    }

    // The USB link owns the port and closes it with its disconnect.
    connection_.disconnect();
    // Not awaited: the update's result neither waits for the polling nor depends on how resuming
    // it ends.
    runDetached(connection_.resumeDataPolling(), kUsbFirmwareUploaderComponent,
                "Resuming the data polling");
    port_.reset();
    // Lowered only after port_ is free, since the next upload may start as soon as the flag is
    // down.
    end();
    co_return result;
}

// The image's packets to the bootloader on port_; failures of the transfer itself are thrown.
QCoro::Task<bool> UsbFirmwareUploader::upload() {
    reportStatus(q("Processing firmware file..."));
    std::vector<BiFuSSBLPacket> packets = processFirmwareFile();
    if (packets.empty()) {
        // An empty list covers a missing file as well as one that could not be processed; the log
        // tells which.
        setError("Could not load firmware file");
        co_return false;
    }
    reportStatus(q("Uploading firmware..."));
    // With packets at hand, false means that port_ was already gone. A packet that fails throws
    // instead and passes through to the caller's handler.
    if (!co_await sendProgramToDevice(std::move(packets))) {
        setError("Firmware update failed");
        co_return false;
    }
    // Every packet was answered by the bootloader.
    reportDone();
    co_return true;
}

// --- a device waiting in its bootloader ---

QCoro::Task<bool> UsbFirmwareUploader::forceDisconnectAndUpload() {
    if (isUploading()) {
        log("Already uploading, aborting");
        co_return false;
    }
    if (firmwareFilePath_.isEmpty()) {
        // Set before begin(), so the busy flag was never raised and no end() is due.
        setError("No firmware file selected");
        co_return false;
    }
    // Cleared before the search, so that a run that finds nothing does not leave the port of an
    // earlier one.
    bootloaderPort_.reset();
    begin(q("Looking for device in bootloader mode..."));

    bool result = false;
    try {
        connection_.pauseDataPolling();
        const std::shared_ptr<const Device> found = co_await connectToFirstAvailableDevice();
        if (!found)
            setError("No device found");
        else
            result = co_await upload();
    } catch (...) {
        setError("Error during firmware update: " + currentFailureText());
        result = false;
    }

    // This port was opened here, not by the USB link, so it is closed and not merely released.
    closePort();
    end();
    co_return result;
}

// Takes the first listed port that has a known bridge chip and an acceptable serial number, opens,
// and accepts the bootloader settings. Nothing is sent to probe the device; its type rests on the
// USB data alone. On success the port stays open in port_ for upload(); null means that no port
// fitted.
QCoro::Task<std::shared_ptr<const Device>> UsbFirmwareUploader::connectToFirstAvailableDevice() {
    closePort();
    for (const SerialPortInfo& info : ports_.listPorts()) {
        const BootloaderBridge* bridge = bridgeOf(info);
        if (bridge == nullptr)
            continue;
        const std::string serial = info.usbSerial.value_or(std::string());
        // Bootloader packets go only to blank devices and to ours: another product on the same
        // bridge chip must not receive them.
        if (!serial.empty() && deviceTypeFromSerialNumber(serial) == DeviceType::notOurDevice) {
            log("Skipping port " + info.name + ": its USB serial \"" + serial +
                "\" names none of our devices");
            continue;
        }
        try {
            port_ = std::shared_ptr<SerialPort>(ports_.portByName(info.name));
            try {
                // A port that will not open, perhaps because another program holds it, ends only
                // this round, and the search moves on to the next.
                port_->open();
            } catch (const std::exception& e) {
                log("Failed to open port " + info.name + ": " + e.what());
                closePort();
                continue;
            }
            port_->configure(bootloaderPortConfig());
            co_await wait(portOpenSettleTime);

            DeviceType type = DeviceType::notOurDevice;
            if (serial.empty()) {
                // Without a serial number the bridge chip is the only hint, so its table entry
                // decides the type.
                type = bridge->blankDeviceType;
                log("Detected blank device type: " + name(type) + " based on USB chip");
            } else {
                type = getDeviceTypeFromSerialNumber(serial);
            }
            auto device = std::make_shared<Device>();
            device->serialNumber = serial.empty() ? "BLANK_DEVICE" : serial;
            device->deviceType = type;
            device->connectionNumber = Device::nextConnectionNumber();
            // waitAfter() picks the pause between packets by this device's type, so it must be set
            // before the transfer starts.
            device_ = device;
            // Set only once the port is open and configured; a port that was merely tried is not
            // recorded.
            bootloaderPort_ = info.name;
            log("Connected to device: " + (serial.empty() ? std::string("BLANK") : serial) +
                " on port " + info.name);
            co_return std::shared_ptr<const Device>(device);
        } catch (const std::exception& e) {
            log("Error connecting to port " + info.name + ": " + e.what());
            // The port may already be open when a later step fails, so it is closed before the
            // next one is tried.
            closePort();
        }
    }
    co_return std::shared_ptr<const Device>();
}

// --- the transfer ---

std::vector<BiFuSSBLPacket> UsbFirmwareUploader::processFirmwareFile() const {
    try {
        if (!QFileInfo::exists(firmwareFilePath_)) {
            log("Firmware file not found: " + firmwareFilePath_.toStdString());
            return {};
        }
        return BiFuSSBL::processBinaryFromFile(firmwareFilePath_.toStdString(), keyText_);
    } catch (const std::exception& e) {
        log(std::string("Error processing firmware file: ") + e.what());
        return {};
    }
}

// Control packets get the same pause on each device. For a frame the cable device gets 0 ms, so
// wait() returns at once and readWithTimeout() alone waits for the reply; other types, or no known
// device, get stm32FrameWait first.
std::chrono::milliseconds UsbFirmwareUploader::waitAfter(const BiFuSSBLPacket& packet) const {
    if (packet.type() != BiFuSSBLPacketType::frame)
        return controlPacketWait;
    const bool cable = device_ && device_->deviceType == DeviceType::cable;
    return cable ? std::chrono::milliseconds(0) : stm32FrameWait;
}

QCoro::Task<bool> UsbFirmwareUploader::sendProgramToDevice(std::vector<BiFuSSBLPacket> packets) {
    // Held locally so that the port object outlasts the waits even if dispose() resets port_;
    // sendPacket() then notices that it was closed.
    const std::shared_ptr<SerialPort> port = port_;
    if (!port || packets.empty())
        co_return false;
    // No process-wide error handler is installed: each step below catches its own failures.
    co_await wait(transferStartDelay);
    const std::size_t count = packets.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Throws on failure, so no packet is sent after one that was not answered.
        co_await sendPacket(port, packets[i], i + 1, count);
        // Counts answered packets: with 4 in all, the first gives 25 percent and the last 100.
        reportProgress(static_cast<double>(i + 1) / static_cast<double>(count) * 100.0);
        emit changed();
    }
    co_return true;
}

QCoro::Task<> UsbFirmwareUploader::sendPacket(const std::shared_ptr<SerialPort>& port,
                                              const BiFuSSBLPacket& packet, std::size_t number,
                                              std::size_t count) {
    // The failure is kept and rethrown below, where its type chooses the prefix of the message.
    std::exception_ptr failure;
    try {
        log("Sending packet " + std::to_string(number) + "/" + std::to_string(count) + " (" +
            std::to_string(packet.length()) + " bytes)");
        // Leftover bytes would be counted into this packet's reply, so the port is emptied just
        // before the write.
        drain(*port);
        const std::size_t written = port->blockingWrite(packet.bytes(), packetWriteTimeout);
        if (written < packet.length())
            throw Failure("Write mismatch: expected " + std::to_string(packet.length()) + ", got " +
                          std::to_string(written));
        co_await wait(waitAfter(packet));
        // The port may have been closed during the wait, for instance by a disconnect.
        if (!port->isOpen())
            throw Failure("Serial port is not open");
        const auto reply = co_await readWithTimeout(port);
        // Bytes still waiting after a full reply mean that packets and replies are out of step, so
        // the transfer stops. Surplus that arrived in the same read has already been cut off by
        // readWithTimeout().
        if (const std::size_t extra = port->inputWaiting(); extra > 0)
            throw Failure("Serial port has extra data: " + std::to_string(extra) + " bytes");
        const std::string replyText = reply ? byteListText(*reply) : "null";
        log("Response: " + replyText);
        // A timeout with nothing read arrives as null and one with 5 bytes as those 5; both fail
        // here, with the text showing what came.
        if (!reply || reply->size() != replyLength)
            throw Failure("Response too short: " + replyText);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    try {
        // The handler for SerialPortError stands first so that the general one does not take its
        // place. Both throw a Failure, whose text the entry point puts into the error.
        std::rethrow_exception(failure);
    } catch (const SerialPortError& e) {
        log("Serial port error: " + failureText(e));
        throw Failure("Serial port error: " + failureText(e));
    } catch (const std::exception& e) {
        log("Error writing packet: " + failureText(e));
        throw Failure("Error writing packet: " + failureText(e));
    }
}

QCoro::Task<std::optional<std::vector<std::uint8_t>>> UsbFirmwareUploader::readWithTimeout(
    std::shared_ptr<SerialPort> port) {
    if (!port)
        co_return std::nullopt;
    // Measured on the steady clock, so a change of the system time neither shortens nor stretches
    // the timeout.
    const std::chrono::milliseconds deadline = clock_.steadyTime() + replyTimeout;
    std::vector<std::uint8_t> collected;
    for (;;) {
        if (const std::size_t waiting = port->inputWaiting(); waiting > 0) {
            // Asks only for the bytes already counted, and a reply may come in pieces: 3 bytes now
            // and 5 in a later round make up the 8 that end the loop.
            const std::vector<std::uint8_t> bytes = port->blockingRead(waiting, replyReadTimeout);
            collected.insert(collected.end(), bytes.begin(), bytes.end());
        }
        if (collected.size() >= replyLength) {
            // Bytes read together with the reply beyond its eighth are dropped.
            collected.resize(replyLength);
            co_return collected;
        }
        // Tested after the port was read, so a reply completed just as the time runs out still
        // counts.
        if (clock_.steadyTime() >= deadline)
            break;
        co_await wait(replyPollInterval);
    }
    // An incomplete reply is returned as it is, so that sendPacket() can show its bytes in the
    // error.
    if (collected.empty())
        co_return std::nullopt;
    co_return collected;
}

}  // namespace vg

#include "moc_usb_firmware_uploader.cpp"
