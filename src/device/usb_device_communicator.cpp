/*
 * Holds the command conversations with the force devices as coroutines that write a command, sleep
 * while the device reacts and then read. Measurement data and replies arrive in the same input
 * buffer, so a request for metadata or gains is preceded by stopping the stream and draining the
 * buffer; leftover samples would otherwise be read as the answer. The set-up sequences share one
 * ending that restarts the stream even after a failed step, while the gain request does its own
 * restart and reports failures as a missing result.
 */
#include "device/usb_device_communicator.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "core/debug_log.h"
#include "core/text.h"
#include "device/byte_text.h"
#include "device/device_commands.h"
#include "device/device_errors.h"
#include "device/sample_rate.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

constexpr const char* kUsbDeviceCommunicatorComponent = "UsbDeviceCommunicator";
// Once the buffer reads empty, the drain waits this long and looks again, to catch bytes that were
// still on their way.
constexpr auto kDrainQuietTime = 16ms;
constexpr auto kFirstDataPollInterval = 10ms;
constexpr auto kMetadataPollInterval = 100ms;
constexpr auto kMetadataReadTimeout = 50ms;
constexpr auto kFirmwareReadTimeout = 300ms;
constexpr auto kGainReadTimeout = 500ms;
// Has to match the length StadexMetaData::fromBytes accepts; with another value here, the replies
// let through would be refused there.
constexpr std::size_t kMetadataLength = 5;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kUsbDeviceCommunicatorLineFeed = 10;

void logUsbDeviceCommunicator(const std::string& message) {
    DebugLog::write(kUsbDeviceCommunicatorComponent, message);
}

std::string listForm(std::span<const std::uint8_t> bytes) {
    return byteListText(bytes);
}

std::string listForm(const std::vector<int>& values) {
    std::vector<std::string> parts;
    for (int v : values)
        parts.push_back(std::to_string(v));
    // Appended: GCC 12 takes a literal + a temporary string for an overflow (a false
    // -Wstringop-overflow in the insert it inlines).
    return std::string("[").append(join(parts, ", ")).append("]");
}

std::string hexForm(std::span<const std::uint8_t> bytes) {
    return byteHexText(bytes);
}

void writeBounded(SerialPort& port, const DeviceCommand& command) {
    port.blockingWrite(command, UsbDeviceCommunicator::boundedWriteTimeout);
}

void writeImmediate(SerialPort& port, const DeviceCommand& command) {
    port.nonblockingWrite(command);
}

// Uses the same clock as the sleeps, so time limits and waits advance together when a clock is
// injected.
std::int64_t msSince(const QDateTime& start, const Clock& clock) {
    return start.msecsTo(clock.now());
}

// The rate a set-up sequence sends, stored as the device's last sent rate first.
void sendSetUpRate(SerialPort& port, Device& device, BaseRate baseRate) {
    // The chip comes from the device, so one step becomes that chip's own rate:
    // ADS1220_50HZ_CS5530_60HZ means 50 Hz for an ADS1220 and 60 Hz for a CS5530.
    const SampleRate rate(baseRate, device.adcType());
    device.setLastSentSampleRate(rate);
    writeImmediate(port, rate.toCmdIntList());
}

// A set-up sequence may fail in one step and then fail again in the closing start command
// (the cable was pulled); the first failure tells the user more, so it is the one passed on.
void rethrowFirst(const std::exception_ptr& first, const std::exception_ptr& closing) {
    if (first)
        std::rethrow_exception(first);
    if (closing)
        std::rethrow_exception(closing);
}

using CommandWriter = void (*)(SerialPort&, const DeviceCommand&);

// Every set-up sequence ends by sending start-logging again, also after a failed step, so the
// device is left streaming; then the sequence's first failure, if any, is passed on.
QCoro::Task<> endSetUpSequence(std::shared_ptr<SerialPort> port, Clock& clock, CommandWriter write,
                               std::exception_ptr failure) {
    std::exception_ptr closing;
    co_await clock.sleepFor(200ms);
    try {
        // The caller chooses the kind of write: setUpTenvo waits for the port to accept the bytes,
        // the other two sequences hand them over without waiting.
        write(*port, DeviceCommands::startLogging());
    } catch (...) {
        closing = std::current_exception();
    }
    rethrowFirst(failure, closing);
}

}  // namespace

// The port is taken by value here and in the other coroutines, so that the coroutine frame shares
// ownership and the port outlives each sleep. A reference could dangle once the caller has gone
// on.
QCoro::Task<> UsbDeviceCommunicator::startDeviceLogging(std::shared_ptr<SerialPort> port) const {
    writeBounded(*port, DeviceCommands::startLogging());
    co_await clock_.sleepFor(200ms);
}

QCoro::Task<> UsbDeviceCommunicator::stopDeviceLogging(std::shared_ptr<SerialPort> port) const {
    writeBounded(*port, DeviceCommands::stopLogging());
    co_await clock_.sleepFor(300ms);
}

QCoro::Task<> UsbDeviceCommunicator::setSampleRateIdle(std::shared_ptr<SerialPort> port) const {
    writeBounded(*port, DeviceCommands::setSampleRateIdle());
    co_await clock_.sleepFor(50ms);
}

QCoro::Task<> UsbDeviceCommunicator::setAdcGain(std::shared_ptr<SerialPort> port, int channel,
                                                int gain) const {
    writeBounded(*port, DeviceCommands::setAdcGain(channel, gain));
    co_await clock_.sleepFor(50ms);
}

// The device must have been told to stop streaming first. One that keeps sending within the quiet
// time refills the buffer round after round until the time limit ends the loop with a
// TimeoutError. A buffer that is empty on entry returns at once, without the quiet wait.
QCoro::Task<> UsbDeviceCommunicator::discardWholeSerialBuffer(std::shared_ptr<SerialPort> port,
                                                              Clock& clock) {
    const QDateTime start = clock.now();
    for (std::size_t waiting = port->inputWaiting(); waiting > 0; waiting = port->inputWaiting()) {
        logUsbDeviceCommunicator("discardWholeSerialBuffer bytesAvailable: " +
                                 std::to_string(waiting));
        port->nonblockingRead(waiting);
        // With 40 bytes waiting, the read brings the count to 0, the quiet time passes, and the
        // loop header asks again: 3 late bytes start another round, none ends the drain.
        if (port->inputWaiting() == 0)
            co_await clock.sleepFor(kDrainQuietTime);
        if (msSince(start, clock) > drainTimeout.count())
            throw TimeoutError("Failed to discard whole serial buffer");
    }
}

// Only looks at the count: a single waiting byte ends the wait, and nothing is read, so the data
// stays in the buffer for the drain that follows in the set-up sequences.
QCoro::Task<> UsbDeviceCommunicator::waitFor1stDataPacket(std::shared_ptr<SerialPort> port) const {
    const QDateTime start = clock_.now();
    while (msSince(start, clock_) < firstDataTimeout.count()) {
        if (port->inputWaiting() > 0)
            co_return;
        co_await clock_.sleepFor(kFirstDataPollInterval);
    }
    throw DeviceError("Failed to fetch 1st data packet");
}

// Expects a stopped stream and a drained buffer, because whatever has arrived after the pause is
// taken as the answer.
QCoro::Task<int> UsbDeviceCommunicator::readSingleByteFirmwareVersion(
    std::shared_ptr<SerialPort> port, std::string_view deviceLabel) const {
    const std::string label(deviceLabel);
    writeBounded(*port, DeviceCommands::requestMetadata());
    co_await clock_.sleepFor(500ms);
    // Asks for no more than is already there, so a device that stays silent leads to version 0 and
    // not to an error.
    const std::vector<std::uint8_t> bytes =
        port->blockingRead(port->inputWaiting(), kFirmwareReadTimeout);
    if (bytes.empty())
        co_return 0;
    // A lone byte is the version whatever its value; 10 or 13 would be lost in the line-break
    // filter below.
    if (bytes.size() == 1) {
        logUsbDeviceCommunicator(label + " firmware version: " + listForm(bytes) +
                                 ", extracted: " + std::to_string(bytes[0]));
        co_return bytes[0];
    }
    // The device may end its answer with a line break.
    std::vector<std::uint8_t> remaining;
    std::ranges::copy_if(bytes, std::back_inserter(remaining), [](std::uint8_t b) {
        return b != kCarriageReturn && b != kUsbDeviceCommunicatorLineFeed;
    });
    logUsbDeviceCommunicator(label + " got filtered version: " + listForm(remaining));
    // The last byte that is no line break counts: 12, 13, 10 is filtered to 12 and gives version
    // 12, while 13, 10 leaves nothing and gives 0.
    co_return remaining.empty() ? 0 : remaining.back();
}

// Stops the stream without first checking that there is one, so a silent device gets through with
// version 0. The other two sequences wait for data first and fail in that case.
QCoro::Task<int> UsbDeviceCommunicator::setUpTenvo(std::shared_ptr<SerialPort> port,
                                                   std::shared_ptr<Device> device) const {
    int firmware = 0;
    // The exception is kept for later because co_await is not allowed inside a catch block, and
    // the closing sequence has to sleep before it sends the start command.
    std::exception_ptr failure;
    try {
        logUsbDeviceCommunicator("Tenvo setup 1 " + std::to_string(port->inputWaiting()));
        writeBounded(*port, DeviceCommands::stopLogging());
        logUsbDeviceCommunicator("Tenvo setup 2 " + std::to_string(port->inputWaiting()));
        co_await clock_.sleepFor(1s);
        logUsbDeviceCommunicator("Tenvo setup 3 " + std::to_string(port->inputWaiting()));
        co_await discardWholeSerialBuffer(port, clock_);
        logUsbDeviceCommunicator("Tenvo setup 4 " + std::to_string(port->inputWaiting()));
        firmware = co_await readSingleByteFirmwareVersion(port, "Tenvo");
        // Removes any part of the answer that came after the read, which could otherwise be
        // mistaken for measurement data once the stream runs again.
        co_await discardWholeSerialBuffer(port, clock_);
        sendSetUpRate(*port, *device, BaseRate::ADS1220_50HZ_CS5530_60HZ);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await endSetUpSequence(port, clock_, writeBounded, failure);
    co_return firmware;
}

// Starts the stream before stopping it, as proof that the device delivers data: without a first
// byte in time, waitFor1stDataPacket throws, the version request is skipped, and the error is
// passed on after the closing start command.
QCoro::Task<int> UsbDeviceCommunicator::setUpHarnexAdlox(std::shared_ptr<SerialPort> port,
                                                         std::shared_ptr<Device> device) const {
    int firmware = 0;
    std::exception_ptr failure;
    try {
        writeImmediate(*port, DeviceCommands::startLogging());
        co_await clock_.sleepFor(300ms);
        co_await waitFor1stDataPacket(port);
        writeImmediate(*port, DeviceCommands::stopLogging());
        co_await clock_.sleepFor(300ms);
        co_await discardWholeSerialBuffer(port, clock_);
        firmware = co_await readSingleByteFirmwareVersion(port, "Adlox/Harnex");
        co_await discardWholeSerialBuffer(port, clock_);
        sendSetUpRate(*port, *device, BaseRate::ADS1220_1000HZ_CS5530_960HZ);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await endSetUpSequence(port, clock_, writeImmediate, failure);
    co_return firmware;
}

QCoro::Task<StadexMetaData> UsbDeviceCommunicator::fetchPlateMetaData(
    std::shared_ptr<SerialPort> port) const {
    // StadexMetaData has no default constructor, so the optional keeps its place until the reply
    // is parsed.
    std::optional<StadexMetaData> metaData;
    std::exception_ptr failure;
    try {
        writeBounded(*port, DeviceCommands::startLogging());
        co_await clock_.sleepFor(300ms);
        co_await waitFor1stDataPacket(port);
        writeBounded(*port, DeviceCommands::stopLogging());
        co_await clock_.sleepFor(300ms);
        co_await discardWholeSerialBuffer(port, clock_);
        writeBounded(*port, DeviceCommands::requestMetadata());
        metaData = co_await waitForPlateMetaData(port);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await endSetUpSequence(port, clock_, writeImmediate, failure);
    // The optional is filled whenever this line is reached, since a failed step has already been
    // rethrown by endSetUpSequence.
    co_return *metaData;
}

// Expects the metadata request to have been sent already. It polls until a reply shows up and
// restarts the stream after reading one of the right or the wrong length; on a time-out or an
// unknown chip byte it throws without doing so and relies on the caller's closing start command.
QCoro::Task<StadexMetaData> UsbDeviceCommunicator::waitForPlateMetaData(
    std::shared_ptr<SerialPort> port) const {
    const QDateTime start = clock_.now();
    while (msSince(start, clock_) < metadataTimeout.count()) {
        const std::size_t waiting = port->inputWaiting();
        if (waiting > 0) {
            const std::vector<std::uint8_t> bytes =
                port->blockingRead(waiting, kMetadataReadTimeout);
            // The reply has to be complete when a poll finds it: 3 waiting bytes are refused at
            // once, without waiting for 2 more. Only an empty read leads to another poll.
            if (bytes.size() == kMetadataLength) {
                const StadexMetaData metaData = StadexMetaData::fromBytes(bytes);
                co_await clock_.sleepFor(300ms);
                writeImmediate(*port, DeviceCommands::startLogging());
                logUsbDeviceCommunicator("Fetched metadata: " + metaData.toString());
                co_return metaData;
            }
            if (!bytes.empty()) {
                logUsbDeviceCommunicator("Invalid metadata response l=" +
                                         std::to_string(bytes.size()));
                writeImmediate(*port, DeviceCommands::startLogging());
                throw DeviceError("Invalid metadata response");
            }
        }
        co_await clock_.sleepFor(kMetadataPollInterval);
    }
    throw DeviceError("Failed to fetch metadata");
}

// Gains are optional to the caller, so time-outs and port errors are logged and turned into an
// empty result. The stream is stopped for the request, which is why each way out tries to start it
// again.
QCoro::Task<std::optional<std::vector<int>>> UsbDeviceCommunicator::requestAllAdcGains(
    std::shared_ptr<SerialPort> port) const {
    try {
        logUsbDeviceCommunicator("Stopping logging for gain request...");
        writeBounded(*port, DeviceCommands::stopLogging());
        co_await clock_.sleepFor(500ms);

        logUsbDeviceCommunicator("Clearing buffer...");
        co_await discardWholeSerialBuffer(port, clock_);
        // A second drain half a second later removes data that arrived after the first one had
        // found the buffer quiet.
        co_await clock_.sleepFor(500ms);
        co_await discardWholeSerialBuffer(port, clock_);

        const DeviceCommand request = DeviceCommands::getAllAdcGains();
        logUsbDeviceCommunicator("Sending gain request command: " + listForm(request) +
                                 " (hex: " + hexForm(request) + ")");
        writeBounded(*port, request);
        co_await clock_.sleepFor(300ms);

        const std::size_t waiting = port->inputWaiting();
        std::vector<std::uint8_t> bytes;
        // A gain takes two bytes, so only 8 bytes (four gains) or 2 bytes (one gain) are read;
        // with another count the vector stays empty and the test below rejects the reply.
        if (waiting == 8 || waiting == 2)
            bytes = port->blockingRead(waiting, kGainReadTimeout);
        // The test for empty covers a silent device, where both counts are 0 and so agree. The
        // comparison catches a read that returned fewer bytes than were waiting.
        if (bytes.size() != waiting || bytes.empty()) {
            logUsbDeviceCommunicator(
                "No gain response received (bytes available: " + std::to_string(waiting) + ")");
            writeBounded(*port, DeviceCommands::startLogging());
            co_return std::nullopt;
        }
        logUsbDeviceCommunicator("Gain response received: " + std::to_string(bytes.size()) +
                                 " bytes");
        logUsbDeviceCommunicator("Raw data: " + listForm(bytes));
        logUsbDeviceCommunicator("Raw hex: " + hexForm(bytes));
        std::vector<int> gains;
        // The low byte comes first: 128, 2 becomes 128 | (2 << 8) = 640. The order of the gains is
        // that of the reply.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            gains.push_back(bytes[i] | (bytes[i + 1] << 8));
        logUsbDeviceCommunicator("Parsed gains: " + listForm(gains));
        writeBounded(*port, DeviceCommands::startLogging());
        co_return gains;
    } catch (const std::exception& e) {
        logUsbDeviceCommunicator(std::string("Error requesting gains: ") + e.what());
    } catch (...) {
        logUsbDeviceCommunicator("Error requesting gains: unknown error");
    }
    // Reached after any exception above, including one from the start command itself, which then
    // gets a second try.
    try {
        writeBounded(*port, DeviceCommands::startLogging());
    } catch (...) {
        // The device may be gone; the gains are reported missing either way.
    }
    co_return std::nullopt;
}

}  // namespace vg
