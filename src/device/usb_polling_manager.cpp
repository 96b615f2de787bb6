#include "device/usb_polling_manager.h"

#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <string>

#include "core/debug_log.h"
#include "device/data_parser_extension.h"
#include "device/serial_port_loss.h"

namespace vg {
namespace {

constexpr const char* kUsbPollingManagerComponent = "UsbPollingManager";

void logUsbPollingManager(const std::string& message) {
    DebugLog::write(kUsbPollingManagerComponent, message);
}

}  // namespace

UsbPollingManager::UsbPollingManager(ForceDataContainer& container,
                                     std::shared_ptr<SerialPort> port,
                                     std::shared_ptr<const Device> device,
                                     std::function<void()> onDisconnect,
                                     UsbTickWorkerFactory workers,
                                     const SerialPortEnumerator* ports, QObject* parent)
    : QObject(parent),
      container_(container),
      onDisconnect_(std::move(onDisconnect)),
      port_(std::move(port)),
      device_(std::move(device)),
      workers_(std::move(workers)),
      ports_(ports) {}

UsbPollingManager::~UsbPollingManager() {
    stopPolling();
}

void UsbPollingManager::startPolling() {
    stopPolling();
    const std::uint64_t session = ++session_;
    worker_ = workers_();
    // The worker only posts a message; the tick is handled here, on this object's thread,
    // and nothing it raises may reach the event loop. While a tick waits for this thread, the
    // next ones post nothing: its read takes everything the port holds by then, so a busy
    // thread catches up with one read instead of a queue of them.
    auto tickWaiting = std::make_shared<std::atomic<bool>>(false);
    worker_->start(pollInterval, [this, session, tickWaiting] {
        if (tickWaiting->exchange(true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this, session, tickWaiting] {
                tickWaiting->store(false);
                try {
                    handleTick(session);
                } catch (const std::exception& e) {
                    logUsbPollingManager(std::string("Poll failed: ") + e.what());
                }
            },
            Qt::QueuedConnection);
    });
}

void UsbPollingManager::stopPolling() {
    if (worker_) {
        worker_->stop();
        worker_.reset();
    }
    ++session_;
    failedPollCount_ = 0;
    failedReadCount_ = 0;
    buffer_.clear();
}

void UsbPollingManager::handleTick(std::uint64_t session) {
    if (session != session_ || !worker_)
        return;
    std::vector<std::uint8_t> chunk;
    try {
        const std::size_t waiting = port_->inputWaiting();
        if (waiting > 0)
            chunk = port_->blockingRead(waiting, readTimeout);
        failedReadCount_ = 0;
    } catch (const SerialPortError& e) {
        handleReadFailure(e);
        return;
    } catch (const std::exception& e) {
        logUsbPollingManager(std::string("Error reading from port: ") + e.what());
        return;
    }
    // The bytes are parsed at once: bytes taken from the port are never left in a queue that
    // a stop would drop.
    if (!chunk.empty())
        processData(std::move(chunk));
}

void UsbPollingManager::handleReadFailure(const SerialPortError& error) {
    logUsbPollingManager(std::string("Error reading from port: ") + error.what());
    if (meansDeviceGone(error)) {
        endConnection();
    } else if (!isStillListed(ports_, port_->name())) {
        logUsbPollingManager("Port " + port_->name() + " no longer available");
        endConnection();
    } else if (++failedReadCount_ > maxFailedPolls) {
        logUsbPollingManager("Port " + port_->name() + " keeps failing to read");
        endConnection();
    }
}

void UsbPollingManager::processData(std::vector<std::uint8_t> chunk) {
    if (failedPollCount_ > maxFailedPolls) {
        logUsbPollingManager("Empty poll timeout");
        endConnection();
        return;
    }
    // The parse works on its own buffer: the container's listeners run inside it and may stop
    // this loop (which empties buffer_).
    std::vector<std::uint8_t> buffer = std::move(buffer_);
    buffer_.clear();
    buffer.insert(buffer.end(), chunk.begin(), chunk.end());
    const std::uint64_t session = session_;
    const SampleLineParse parse =
        device_->deviceType == DeviceType::plate
            ? DataParserExtension::parseUsbStadexData(container_, buffer, device_)
            : DataParserExtension::parseUsbData1And2Channel(container_, buffer, device_);
    if (session != session_)
        return;
    buffer_ = std::move(buffer);

    if (!parse.failed()) {
        failedPollCount_ = 0;
        return;
    }
    ++failedPollCount_;
    droppedLines_ += parse.errors.size();
    for (const std::string& error : parse.errors)
        logUsbPollingManager("Error parsing data: " + error);
}

void UsbPollingManager::endConnection() {
    stopPolling();
    // The callback may drop this manager; nothing of it is used afterwards.
    const std::function<void()> onDisconnect = onDisconnect_;
    onDisconnect();
}

}  // namespace vg

#include "moc_usb_polling_manager.cpp"
