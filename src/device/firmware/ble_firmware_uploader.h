#pragma once

#include <qcoro/qcorotask.h>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "device/ble/ble_characteristic.h"
#include "device/ble/ble_peripheral.h"
#include "device/ble/ble_types.h"
#include "device/device.h"
#include "device/firmware/firmware_uploader.h"
#include "platform/clock.h"

namespace vg {

// Updates the firmware of the cable device or the wireless hub over their Bluetooth LE link:
// finds the update characteristic on the connected peripheral, switches its notifications on
// and sends one INIT, frames of at most 128 bytes and one COMMIT, each answered by an 8-byte
// notification whose last byte is 1 (within 5 s). The cable device is first told to stop
// logging and to enter its update mode; its packets are written without response, the hub's
// with response. Progress (percent) and status texts are signalled as they happen; the last
// error text stays until the next start or resetError().
//
// One instance lives in the firmware update provider, which disconnects the device after a
// successful update. Everything runs on the UI thread; the uploader never fails to its
// caller.
class BleFirmwareUploader : public FirmwareUploader {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds responseTimeout{5000};
    static constexpr std::chrono::milliseconds responsePollInterval{50};
    // After each cable command, before the next step.
    static constexpr std::chrono::milliseconds cableCommandSettle{1000};
    // A write or a switch of notifications the system has not confirmed by then fails (its
    // text says "timed out"); the service discovery has the peripheral's own limit
    // (BleServiceDiscovery::limit).
    static constexpr std::chrono::milliseconds peerOperationLimit{10000};

    explicit BleFirmwareUploader(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~BleFirmwareUploader() override;

    // Refuses (false, with an error) a device that is neither a cable device nor a hub
    // connection before anything is written.
    QCoro::Task<bool> updateWithExistingConnection(std::shared_ptr<BlePeripheral> peripheral,
                                                   std::shared_ptr<const Device> device,
                                                   QString imagePath);
    // Ends the subscription to the update characteristic, if any.
    void dispose();

    bool isCableMode() const { return isCableMode_; }

  private:
    QCoro::Task<bool> discoverOtaService();
    std::optional<BleBytes> readFirmwareFile() const;
    QCoro::Task<bool> performOtaUpdate(BleBytes image);
    QCoro::Task<bool> sendCableCommand(BleBytes command, const char* what, const char* failure);
    QCoro::Task<bool> sendInitPacket(std::uint32_t imageLength);
    QCoro::Task<bool> sendFirmwareInFrames(const BleBytes& image);
    QCoro::Task<bool> sendCommitPacket();
    QCoro::Task<> writePacket(BleBytes packet);
    // The operation on the update characteristic, failing after peerOperationLimit.
    QCoro::Task<> bounded(QCoro::Task<> operation, const char* what);
    QCoro::Task<bool> waitForResponse();
    void handleOtaResponse(const BleBytes& payload);
    void finish();

    std::shared_ptr<BlePeripheral> device_;
    std::shared_ptr<BleCharacteristic> otaCharacteristic_;
    bool isCableMode_ = false;
    std::deque<BleBytes> responses_;
    QMetaObject::Connection responseSubscription_;
};

}  // namespace vg
