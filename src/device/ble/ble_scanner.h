#pragma once

#include <qcoro/qcorotask.h>
#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/device_type.h"
#include "device/ble/ble_central.h"
#include "platform/clock.h"
#include "platform/crash_report_sink.h"

namespace vg {

class DialogHost;

// Finds the maker's Bluetooth devices for the Bluetooth tab of the connect dialog: follows
// the central's adapter and scanning states, checks before a scan that Bluetooth is supported
// and switched on, lists the hubs and cable devices the system already knows, and keeps the
// scan results advertised as the hub ("VG BLE") or the cable device ("Tenvo"). It also reads
// the kind and serial of the device a hub relays from the hub's advertisement.
//
// One instance lives for the whole process, owned by the device connection facade, which
// passes its changed() on. Runs on the UI thread.
//
// Failures: every failure of startScan() is kept in scanError(), sent to the crash-report
// sink and passed on; those of stopScan() and of the result stream only kept and reported.
class BleScanner : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds supportCheckLimit{5'000};
    static constexpr std::chrono::milliseconds adapterWaitLimit{10'000};
    static constexpr const char* notSupportedText = "Bluetooth not supported by this device";
    static constexpr const char* adapterTimeoutText =
        "Bluetooth adapter did not turn on within 10 seconds. Please check your Bluetooth "
        "settings.";

    BleScanner(BleCentral& central, DialogHost& dialogs,
               CrashReportSink& reports = CrashReportSink::none(), Clock& clock = Clock::system(),
               QObject* parent = nullptr);
    ~BleScanner() override;

    // The results of the running or last scan advertised exactly as the hub or the cable.
    const std::vector<BleScanResult>& scanResults() const { return scanResults_; }
    // The hubs and cable devices the system knows, as the last startScan() listed them.
    const std::vector<std::shared_ptr<BlePeripheral>>& systemDevices() const {
        return systemDevices_;
    }
    bool isScanning() const { return isScanning_; }
    // The central's adapter state, as last reported.
    BleAdapterState adapterState() const { return adapterState_; }
    // Set by every startScan(), never cleared: the Bluetooth tab shows its hint only once a
    // scan was asked for.
    bool scanStarted() const { return scanStarted_; }
    // The text of the last failure; cleared by startScan().
    const std::optional<std::string>& scanError() const { return scanError_; }
    // Whether the peripheral is among the system devices (the tab marks it as paired).
    bool isSystemDevice(const BlePeripheral& peripheral) const;

    // Empties the lists, clears the error, checks support (at most 5 s; no answer counts as
    // unsupported: the red "Error" snackbar), waits at most 10 s for the adapter to turn on,
    // lists the system devices, follows the central's results and starts the scan.
    QCoro::Task<> startScan();
    // Stops the central's scan; a failure is kept and reported, never passed on.
    QCoro::Task<> stopScan();
    // Empties the result and system-device lists (the connect dialog opens).
    void clearScanList();

    // The kind of the device behind a hub, from byte 0 of its 0xFFFF manufacturer data;
    // notOurDevice for an index with no kind; none without that data.
    static std::optional<DeviceType> getDeviceTypeFromScanResult(const BleScanResult& result);
    // The serial of the device behind a hub: bytes 1–9 of its 0xFFFF manufacturer data as
    // characters, when there are at least 10 bytes and the text holds a "-" and a digit.
    static std::optional<std::string> getConnectedDeviceSerialFromScanResult(
        const BleScanResult& result);

  signals:
    void changed();

  private:
    QCoro::Task<bool> checkSupported();
    QCoro::Task<> waitForAdapter();
    QCoro::Task<> listSystemDevices();
    void followScanResults();
    void keepFailure(const std::exception_ptr& failure, const std::string& context,
                     bool onWindows = false);

    BleCentral& central_;
    DialogHost& dialogs_;
    CrashReportSink& reports_;
    Clock& clock_;

    std::vector<BleScanResult> scanResults_;
    std::vector<std::shared_ptr<BlePeripheral>> systemDevices_;
    bool isScanning_ = false;
    BleAdapterState adapterState_ = BleAdapterState::unknown;
    bool scanStarted_ = false;
    std::optional<std::string> scanError_;
    QMetaObject::Connection resultsSubscription_;
    QMetaObject::Connection resultErrorsSubscription_;
};

}  // namespace vg
