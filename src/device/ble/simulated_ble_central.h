#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "device/ble/ble_central.h"
#include "device/ble/simulated_ble_peripheral.h"
#include "platform/clock.h"
#include "platform/completion.h"

namespace vg {

// A Bluetooth LE central without radio: an adapter whose state the owner sets, and simulated
// peripherals in range that a scan finds (each 100 ms after the scan starts) or that the
// system already knows. A scan ends by itself after BleCentral::scanDuration. Misbehaves on
// request: Bluetooth unsupported or never answering, failing system-device lists and scan
// starts, errors on the result stream.
//
// The application selects it by a setting (makeBleCentral), with a cable device and a hub
// relaying a dual plate in range; tests build it with the peripherals they need on a manual
// clock.
class SimulatedBleCentral final : public BleCentral {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds discoveryDelay{100};

    explicit SimulatedBleCentral(Clock& clock, QObject* parent = nullptr);
    ~SimulatedBleCentral() override;

    // --- the central ---

    QCoro::Task<bool> isSupported() override;
    BleAdapterState adapterState() const override { return adapterState_; }
    bool isScanning() const override { return scanning_; }
    QCoro::Task<> startScan() override;
    QCoro::Task<> stopScan() override;
    const std::vector<BleScanResult>& scanResults() const override { return results_; }
    QCoro::Task<std::vector<std::shared_ptr<BlePeripheral>>> systemDevices() override;

    // --- the world around it ---

    // A peripheral in range, advertising its advertised name and this manufacturer data;
    // `knownToSystem` lists it among the system devices too.
    void addPeripheral(std::shared_ptr<SimulatedBlePeripheral> peripheral,
                       std::map<std::uint16_t, BleBytes> manufacturerData = {},
                       bool knownToSystem = false);
    // The hub's advertisement: the kind index of the device behind it, then its nine-character
    // serial.
    static std::map<std::uint16_t, BleBytes> hubManufacturerData(std::uint8_t kindIndex,
                                                                 const std::string& serial);
    // The adapter changes state (signalled).
    void setAdapterState(BleAdapterState state);
    int stopScanCount() const { return stopScanCount_; }
    int startScanCount() const { return startScanCount_; }

    // --- misbehaviour ---

    // The answer to isSupported(); none: it never answers (until the central is destroyed).
    void setSupported(std::optional<bool> answer) { supported_ = answer; }
    void setSystemDevicesFailure(std::optional<std::string> failure) {
        systemDevicesFailure_ = std::move(failure);
    }
    void setStartScanFailure(std::optional<std::string> failure) {
        startScanFailure_ = std::move(failure);
    }
    void setStopScanFailure(std::optional<std::string> failure) {
        stopScanFailure_ = std::move(failure);
    }
    // The running scan reports an error on its result stream.
    void failScanResults(const QString& message) { emit scanResultsFailed(message); }

  private:
    struct InRange {
        std::shared_ptr<SimulatedBlePeripheral> peripheral;
        std::map<std::uint16_t, BleBytes> manufacturerData;
        bool knownToSystem = false;
    };

    void setScanning(bool scanning);
    void endScan();

    Clock& clock_;
    std::vector<InRange> inRange_;
    std::vector<BleScanResult> results_;
    BleAdapterState adapterState_ = BleAdapterState::on;
    bool scanning_ = false;
    std::uint64_t scanGeneration_ = 0;
    int stopScanCount_ = 0;
    int startScanCount_ = 0;

    std::optional<bool> supported_ = true;
    std::vector<Completion<bool>> unansweredSupportChecks_;
    std::optional<std::string> systemDevicesFailure_;
    std::optional<std::string> startScanFailure_;
    std::optional<std::string> stopScanFailure_;
};

}  // namespace vg
