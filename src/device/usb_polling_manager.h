#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "device/device.h"
#include "device/force_data_container.h"
#include "device/serial_port.h"
#include "device/serial_port_enumerator.h"
#include "device/usb_tick_worker.h"

namespace vg {

// The poll loop of one USB connection. A worker thread sends a tick every 10 ms; on each tick
// the UI thread reads every byte waiting on the port (waiting at most 100 ms), parses the
// complete sample lines of the device type into the force data container and keeps the rest
// for the next read.
//
// The loop ends the connection through its disconnect callback when the device is gone: a
// read that fails because the device vanished or the port was taken, a port that is no longer
// among the system's ports, reads that keep failing, or input that stays unreadable (more
// than maxFailedPolls chunks in a row with a line that could not be parsed). A bad line is
// dropped on its own; the lines around it still become samples.
//
// It never closes the port: the owner does, after stopping the loop. The disconnect callback
// may stop the loop and drop the manager, but the manager must then be deleted later
// (QObject::deleteLater), not from inside the callback.
class UsbPollingManager : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds pollInterval{10};
    static constexpr std::chrono::milliseconds readTimeout{100};
    static constexpr int maxFailedPolls = 100;

    // `ports` (may be null) tells whether the port is still known to the system when a read
    // fails for a reason of its own.
    UsbPollingManager(ForceDataContainer& container, std::shared_ptr<SerialPort> port,
                      std::shared_ptr<const Device> device, std::function<void()> onDisconnect,
                      UsbTickWorkerFactory workers, const SerialPortEnumerator* ports = nullptr,
                      QObject* parent = nullptr);
    ~UsbPollingManager() override;

    // Starts a fresh worker with an empty carry-over buffer and failure count.
    void startPolling();
    // Ends the worker at once and drops ticks still queued; empties the buffer and resets
    // the failure count. Harmless when stopped.
    void stopPolling();

    bool isPolling() const { return worker_ != nullptr; }
    // Chunks in a row whose parse dropped a line.
    int failedPollCount() const { return failedPollCount_; }
    // Reads in a row that failed.
    int failedReadCount() const { return failedReadCount_; }
    // Lines dropped since the manager was made.
    std::uint64_t droppedLines() const { return droppedLines_; }
    const std::shared_ptr<const Device>& device() const { return device_; }
    const std::vector<std::uint8_t>& buffer() const { return buffer_; }

  private:
    void handleTick(std::uint64_t session);
    void handleReadFailure(const SerialPortError& error);
    void processData(std::vector<std::uint8_t> chunk);
    void endConnection();

    ForceDataContainer& container_;
    std::function<void()> onDisconnect_;
    std::shared_ptr<SerialPort> port_;
    std::shared_ptr<const Device> device_;
    UsbTickWorkerFactory workers_;
    const SerialPortEnumerator* ports_;

    std::vector<std::uint8_t> buffer_;
    int failedPollCount_ = 0;
    int failedReadCount_ = 0;
    std::uint64_t droppedLines_ = 0;
    std::unique_ptr<UsbTickWorker> worker_;
    // Ticks carry the session they were sent for; those of an earlier start are dropped.
    std::uint64_t session_ = 0;
};

}  // namespace vg
