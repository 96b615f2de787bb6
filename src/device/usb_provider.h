#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "device/available_usb_device.h"
#include "device/device.h"
#include "device/device_connection_interface.h"
#include "device/force_data_container.h"
#include "device/lost_link_notice.h"
#include "device/serial_port.h"
#include "device/serial_port_enumerator.h"
#include "device/usb_device_communicator.h"
#include "device/usb_polling_manager.h"
#include "device/usb_tick_worker.h"
#include "platform/clock.h"

namespace vg {

class DialogHost;

// The USB serial link: finds the serial ports of our devices, opens the chosen one at
// 1,000,000 baud, runs the set-up of its device type (a plate's metadata; the firmware byte
// and first rate of cable, groin and nordic devices), then polls the port every 10 ms and
// hands the device's samples to the force data container until disconnected.
//
// One instance lives for the whole process, owned by the device connection facade, which is
// the only caller of its connect, scan and polling operations. Everything runs on the UI
// thread apart from the port enumeration of a scan (a one-shot background thread) and the
// poll loop's tick worker, which only sends ticks.
//
// Failures: a failed connect disconnects and shows the error dialog "Failed to connect to
// device …" through the dialog host; only an entry without a port name fails to the caller.
// A running link whose device vanishes, whose port is taken or whose input stays unreadable
// disconnects and says "USB connection lost" in the error dialog, as the Bluetooth link does.
class UsbProvider final : public DeviceConnectionInterface {
    Q_OBJECT

  public:
    // How long a connect waits after polling starts before it counts as complete.
    static constexpr std::chrono::milliseconds pollingSettleTime{500};

    UsbProvider(ForceDataContainer& container, DialogHost& dialogs,
                const SerialPortEnumerator& ports, Clock& clock = Clock::system(),
                UsbTickWorkerFactory tickWorkers = ThreadTickWorker::factory(),
                QObject* parent = nullptr);
    ~UsbProvider() override;

    // --- the connection interface ---

    // True exactly while a device is held (already during its set-up).
    bool isConnected() const override { return device_ != nullptr; }
    bool isConnecting() const override { return isConnecting_; }
    std::shared_ptr<const Device> connectedDevice() const override { return device_; }
    // Records the rate as the connected device's last sent rate (when one is connected), then
    // writes its three-byte command without waiting. Fails with DeviceError "USB port is not
    // available or has become unresponsive" when no port is open or the port has vanished,
    // and with "Failed to send command to device: …" when the write fails or is short.
    QCoro::Task<> sendSamplerateToDevice(SampleRate rate) override;
    // Stops logging in the container, ends polling, closes the port, forgets the device,
    // emits connectionChanged() and changed(). Runs completely before it returns.
    QCoro::Task<> disconnect() override;

    // --- USB operations ---

    // Opens the entry's port and sets the device up; see the class comment for failures.
    // Emits connectionChanged() once at the start (its disconnect) and once at the end.
    // Throws ArgumentError "No USB port name found …" for an entry without a port name.
    QCoro::Task<> connect(AvailableUsbDevice entry);

    // Lists the ports of our devices in the background into availablePorts(), leaving out
    // cable devices of hardware revision 3 or more. A failure of the system's port list
    // reaches the caller (isScanning() is false again by then).
    QCoro::Task<> scanForPorts();
    void clearAvailablePorts();
    bool isScanning() const { return isScanning_; }
    const std::vector<AvailableUsbDevice>& availablePorts() const { return availablePorts_; }

    // Stops the poll loop while the port stays open (around firmware uploads).
    void pauseDataPolling();
    // Starts the poll loop of the connection again with a fresh worker; nothing when there
    // is none.
    QCoro::Task<> resumeDataPolling();

    // The open port of the connection, or none.
    const std::shared_ptr<SerialPort>& port() const { return port_; }
    // The poll loop of the connection, or none.
    const UsbPollingManager* pollingManager() const { return pollingManager_; }

    // Applies the device-link settings (1,000,000 baud 8N1, RTS and DTR on, no flow control)
    // to the port; nothing without a port. Also used for ports the calibration tools open.
    static void setPortConfig(SerialPort* port);
    // The ports of our devices that the system lists now (the scan's background step).
    static std::vector<AvailableUsbDevice> scanPortsSync(const SerialPortEnumerator& ports);

  private:
    // Cable devices of hardware revision 3 or more are not connected over USB.
    static std::vector<AvailableUsbDevice> withoutNewCables(
        std::vector<AvailableUsbDevice> devices);
    QCoro::Task<> setUpAndPoll(AvailableUsbDevice entry, std::uint64_t attempt);
    QCoro::Task<> runSetUp(std::shared_ptr<SerialPort> port, std::shared_ptr<Device> device);
    QCoro::Task<std::vector<AvailableUsbDevice>> scanInBackground();
    void finishConnecting(std::uint64_t attempt);
    void disconnectNow();
    // The poll loop found the link broken: ends it and tells the user.
    void linkLost();
    void dropPollingManager();
    void closePort();
    void sendCmd(std::span<const std::uint8_t> bytes);
    bool isPortValid() const;

    ForceDataContainer& container_;
    DialogHost& dialogs_;
    const SerialPortEnumerator& ports_;
    Clock& clock_;
    UsbTickWorkerFactory tickWorkers_;
    UsbDeviceCommunicator deviceCommunicator_;
    LostLinkNotice lostLinkNotice_;

    bool isConnecting_ = false;
    bool isScanning_ = false;
    std::shared_ptr<SerialPort> port_;
    std::shared_ptr<Device> device_;
    std::vector<AvailableUsbDevice> availablePorts_;
    // A child of this provider; dropped with deleteLater(), since the loop itself may ask
    // for the disconnect that drops it.
    UsbPollingManager* pollingManager_ = nullptr;
    // Counts connect attempts, so that an attempt overtaken by a newer one leaves the newer
    // one's link alone.
    std::uint64_t connectAttempt_ = 0;
};

}  // namespace vg
