#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "device/adc_type.h"
#include "device/ble/ble_peripheral.h"
#include "device/ble/ble_service_discovery.h"
#include "device/ble/bridge_packets.h"
#include "device/ble/simulated_ble_characteristic.h"
#include "device/device_firmware_version.h"
#include "platform/clock.h"
#include "platform/completion.h"

namespace vg {

// A Bluetooth device of the maker, played byte for byte on the clock: the cable device
// (ASCII sample lines, one per notification, at its rate) or the wireless hub relaying a
// dual force plate, a groin device or nothing (binary packets: two channels combined, eight
// load cells once the hub command asked for individual channels). It answers the three-byte
// device commands (start and stop logging, rate, load cells, the plate's five-byte metadata),
// the hub command ([2, mode, 0] → [2, mode, 0xFF]), the serial of the device behind the hub
// (UTF-16LE), the standard serial, firmware, battery and charging characteristics, and
// notifies charging changes. Both take a firmware update on their update characteristic
// (the cable device once told to enter its update mode): INIT, frames and COMMIT, each checked
// and answered by an 8-byte notification whose byte 7 is 1. It records every write with its
// time and mode, and misbehaves on request.
//
// Its stack discovers the services as a system's does (QtBluetooth's controller): once per
// link; a second request on the same link is ignored and never answered, so the peripheral
// answers later discoveries with the link's first one (BleServiceDiscovery). The old free
// rediscovery remains as a mode.
//
// Every operation completes `responseDelay` after it was asked (0 by default: on the clock's
// next turn), except the ones told to hang, which fail only when the link ends. When the link
// ends (a disconnect or loseLink()), operations still waiting fail on the clock's next turn,
// notifications switch off and the stream stops.
class SimulatedBlePeripheral final : public BlePeripheral {
    Q_OBJECT

  public:
    enum class Kind { cable, hub };
    enum class BehindHub { dualPlate, groin, none };

    // Newtons on plate 1 and plate 2 (or the groin device's channels).
    struct Load {
        double first = 0.0;
        double second = 0.0;
    };
    // The load at a time of the stream, in seconds since the start command began it.
    using LoadSource = std::function<Load(double secondsSinceStart)>;

    struct Profile {
        Kind kind = Kind::cable;
        QString remoteId;
        QString platformName;
        QString advertisedName;
        int rssi = -58;
        // The standard serial characteristic (0x2A24): the cable's serial, the hub's own one.
        std::string ownSerial;
        // The cable's firmware characteristic holds one byte, its major version.
        std::uint8_t cableFirmwareByte = 7;
        // The hub's firmware characteristic holds text.
        std::string hubFirmwareText = "2.4.1";
        BehindHub behind = BehindHub::dualPlate;
        // The serial of the device behind the hub; empty: nothing attached.
        std::string behindSerial;
        // The metadata of a plate behind the hub.
        DeviceFirmwareVersion plateFirmware{1, 4, 2};
        std::uint8_t batteryPercent = 87;
    };

    // A cable device advertised as "Tenvo", serial "CABLE-2401-0042", firmware byte 7.
    static Profile cable();
    // The hub advertised as "VG BLE", own serial "BR-2404-0007", firmware "2.4.1", relaying
    // a CS5530 dual plate ("PL-240042"), a groin device ("GR-240007") or nothing.
    static Profile hub(BehindHub behind = BehindHub::dualPlate);

    // The characteristics of the cable device's data and command services (the first, and
    // only, characteristic of each).
    static constexpr const char* cableDataCharacteristic = "9eadb0d8-2edb-4679-88b5-82bdbf09e9e2";
    static constexpr const char* cableCommandCharacteristic =
        "3fa85f65-5717-4562-b3fc-2c963f66afa6";
    // The service of the cable device that holds its update characteristic.
    static constexpr const char* cableOtaService = "5c0de7a2-91f4-4b8e-a3d6-0f2b7e9c41d5";

    // How the update characteristic answers a packet: success, byte 7 = 0, only 7 bytes, or
    // not at all.
    enum class OtaReply { success, failure, shortReply, none };

    // A write as the peripheral received it.
    struct Write {
        QString characteristic;
        BleBytes value;
        BleWriteMode mode;
        std::chrono::milliseconds at;
    };

    // A switch of a characteristic's notifications as the peripheral received it.
    struct NotificationSwitch {
        QString characteristic;
        bool enabled;
        std::chrono::milliseconds at;
    };

    SimulatedBlePeripheral(Clock& clock, Profile profile, QObject* parent = nullptr);
    ~SimulatedBlePeripheral() override;

    // --- the peripheral ---

    QString remoteId() const override { return profile_.remoteId; }
    QString platformName() const override { return profile_.platformName; }
    QString advertisedName() const override { return profile_.advertisedName; }
    BleConnectionState connectionState() const override { return state_; }
    QCoro::Task<> connectToDevice() override;
    QCoro::Task<> disconnectFromDevice() override;
    QCoro::Task<std::vector<BleService>> discoverServices() override;
    QCoro::Task<std::optional<int>> readRssi(std::chrono::milliseconds timeout) override;
    bool readsLiveRssi() const override { return readsLiveRssi_; }

    // --- played by its characteristics ---

    QCoro::Task<BleBytes> readCharacteristic(SimulatedBleCharacteristic* characteristic);
    QCoro::Task<> writeCharacteristic(SimulatedBleCharacteristic* characteristic, BleBytes value,
                                      BleWriteMode mode);
    QCoro::Task<> switchNotifications(SimulatedBleCharacteristic* characteristic, bool enabled);

    // --- what the peripheral saw and does ---

    const Profile& profile() const { return profile_; }
    // Every write, in order.
    const std::vector<Write>& writes() const { return writes_; }
    // The writes to one characteristic.
    std::vector<Write> writesTo(const QString& characteristicUuid) const;
    // Every switch of notifications, failed ones included, in order.
    const std::vector<NotificationSwitch>& notificationSwitches() const { return switches_; }
    // How often the characteristic was read.
    int readCount(const QString& characteristicUuid) const;
    // The three-byte device commands, in order.
    std::vector<BleBytes> commands() const;
    int connectCount() const { return connectCount_; }
    bool isStreaming() const { return streaming_; }
    // The hub sends eight load cells (individual channels) rather than two channels.
    bool sendsIndividualChannels() const { return individualChannels_; }
    bool loadCellsPowered() const { return loadCellsPowered_; }
    double samplesPerSecond() const;
    std::size_t dataNotificationsSent() const { return dataNotificationsSent_; }
    // The characteristic with this UUID, none when removed or not part of the device.
    std::shared_ptr<SimulatedBleCharacteristic> characteristic(const QString& uuid) const;
    // The update characteristic (the cable device's or the hub's).
    std::shared_ptr<SimulatedBleCharacteristic> otaCharacteristic() const;

    // --- the firmware update ---

    // The cable device took CMD_UPLOAD_FIRMWARE (the hub is always ready).
    bool inUpdateMode() const { return updateMode_; }
    // Packets received on the update characteristic (INIT is 1).
    std::size_t otaPacketCount() const { return otaPackets_; }
    // The image as the frames delivered it so far.
    const BleBytes& otaImage() const { return otaImage_; }
    // A COMMIT arrived for an image of the length INIT announced.
    bool otaCommitted() const { return otaCommitted_; }
    // What failed the checks of the update packets, in order.
    const std::vector<std::string>& otaFaults() const { return otaFaults_; }

    // --- the world around it ---

    // Newtons on plate 1 and plate 2 (spread evenly over their cells), or on the channels of
    // a groin device; the cable device pulls with the first. A constant: it replaces a source.
    void setLoad(double first, double second = 0.0);
    // A load that changes over each stream, read at every sample's time (a person moving on
    // the plates); every start command plays it from its beginning.
    void setLoadSource(LoadSource source) { loadSource_ = std::move(source); }
    // What the battery characteristic reads (normally one byte, the percentage).
    void setBatteryValue(BleBytes value) { batteryValue_ = std::move(value); }
    // Plugs the charger in or out; notifies [1] or [0] on the charging characteristic.
    void setCharging(bool charging);
    void setRssi(int rssi) { profile_.rssi = rssi; }
    // The peripheral notifies this value on the characteristic (when notifications are on).
    void notify(const QString& characteristicUuid, BleBytes value);
    // Changes the serial of the device behind the hub (empty: the device was unplugged).
    void setBehindSerial(std::string serial) { profile_.behindSerial = std::move(serial); }

    // How the stack takes a discovery request: ignored after the link's first, as a system's
    // stack does, or answered every time.
    enum class Discovery { oncePerLink, everyTime };
    void setDiscovery(Discovery discovery) { discovery_ = discovery; }
    // Discovery requests that reached the stack, on every link.
    int discoveryRequests() const { return discoveryRequests_; }

    // --- misbehaviour ---

    // Discovery requests are never answered (until the link ends).
    void setDiscoveryHangs(bool hangs) { discoveryHangs_ = hangs; }

    void setResponseDelay(std::chrono::milliseconds delay) { responseDelay_ = delay; }
    // The device does not stream after a start command.
    void setStreamsOnStart(bool streams) { streamsOnStart_ = streams; }
    // The plate answers its metadata request this long after it, or (none) never.
    void setMetadataDelay(std::optional<std::chrono::milliseconds> delay) {
        metadataDelay_ = delay;
    }
    // The next `times` switches of this characteristic's notifications fail.
    void failNotificationSwitches(const QString& characteristicUuid, int times);
    // The characteristic (or a whole service, by its UUID) is not offered by discovery.
    void removeCharacteristic(const QString& uuid) { removed_.insert(uuid); }
    // Reads of the characteristic never answer (until the link ends).
    void setReadHangs(const QString& characteristicUuid, bool hangs);
    // Reads of the characteristic fail with the text.
    void setReadFails(const QString& characteristicUuid, std::optional<std::string> failure);
    // Whether RSSI reads measure the link (else they repeat the advertised value, as on
    // Qt 6.4's central).
    void setReadsLiveRssi(bool live) { readsLiveRssi_ = live; }
    // How often the RSSI was read.
    int rssiReads() const { return rssiReads_; }
    // RSSI reads never answer: they fail when their time-out runs out.
    void setRssiAnswers(bool answers) { rssiAnswers_ = answers; }
    // The radio link drops: the peripheral reports disconnected.
    void loseLink();
    // From the update packet with this number on (INIT is 1), it answers so.
    void setOtaReply(OtaReply reply, std::size_t fromPacket = 1);
    // The write of the update packet with this number fails with the text (and nothing is
    // answered).
    void failOtaWrite(std::size_t packet, std::string failure) {
        otaWriteFailure_ = {packet, std::move(failure)};
    }
    // The write (with response) of the update packet with this number is never confirmed, nor
    // answered, until the link ends.
    void hangOtaWrite(std::size_t packet) { otaWriteHang_ = packet; }

  private:
    QCoro::Task<bool> settle(std::chrono::milliseconds delay, bool hangs = false);
    QCoro::Task<std::vector<BleService>> discoverOnStack();
    void openGate(std::uint64_t id, bool linkUp);
    void endLink();
    void requireLink() const;
    bool isRemoved(const SimulatedBleCharacteristic& characteristic) const;
    void addCharacteristic(const QString& service, const QString& uuid);
    BleBytes valueOf(const SimulatedBleCharacteristic& characteristic) const;
    void handleCommand(const BleBytes& command);
    void handleHubCommand(const BleBytes& command);
    bool isOtaCharacteristic(const SimulatedBleCharacteristic& characteristic) const;
    // Takes a write to the update characteristic; the failure its write must fail with.
    std::optional<std::string> handleOtaWrite(const BleBytes& value);
    bool checkOtaPacket(const BleBytes& packet);
    void replyLater(const QString& characteristicUuid, BleBytes value,
                    std::chrono::milliseconds delay);
    void startStreaming();
    void streamTick(std::uint64_t generation);
    void sendCableLine(double atMs);
    void queueHubPacket(double atMs);
    Load loadAt(double atMs) const;
    void flushHubPackets();
    float noisy(double newtons);
    ADCType chip() const;

    Clock& clock_;
    Profile profile_;
    BleConnectionState state_ = BleConnectionState::disconnected;
    std::vector<std::shared_ptr<SimulatedBleCharacteristic>> characteristics_;
    std::vector<Write> writes_;
    std::vector<NotificationSwitch> switches_;
    std::map<QString, int> reads_;
    int connectCount_ = 0;

    BleServiceDiscovery linkServices_;
    Discovery discovery_ = Discovery::oncePerLink;
    bool discoveredOnLink_ = false;
    bool discoveryHangs_ = false;
    int discoveryRequests_ = 0;

    std::map<std::uint64_t, Completion<bool>> gates_;
    std::uint64_t nextGate_ = 0;

    bool streaming_ = false;
    std::uint64_t streamGeneration_ = 0;
    double nextSampleMs_ = 0.0;
    double streamStartMs_ = 0.0;
    std::uint8_t rateCode_;
    bool individualChannels_ = false;
    bool loadCellsPowered_ = false;
    std::size_t dataNotificationsSent_ = 0;
    std::vector<BleBytes> pendingPackets_;
    double load1_ = 0.0;
    double load2_ = 0.0;
    LoadSource loadSource_;
    std::minstd_rand noise_{20240612};

    BleBytes batteryValue_;
    bool charging_ = false;

    std::chrono::milliseconds responseDelay_{0};
    bool streamsOnStart_ = true;
    std::optional<std::chrono::milliseconds> metadataDelay_{std::chrono::milliseconds(20)};
    std::map<QString, int> failingSwitches_;
    std::set<QString> removed_;
    std::set<QString> hangingReads_;
    std::map<QString, std::string> failingReads_;
    bool rssiAnswers_ = true;
    bool readsLiveRssi_ = true;
    int rssiReads_ = 0;

    bool updateMode_ = false;
    std::size_t otaPackets_ = 0;
    BleBytes otaImage_;
    std::optional<std::uint32_t> otaLength_;
    bool otaCommitted_ = false;
    std::vector<std::string> otaFaults_;
    OtaReply otaReply_ = OtaReply::success;
    std::size_t otaReplyFrom_ = 1;
    std::optional<std::pair<std::size_t, std::string>> otaWriteFailure_;
    std::optional<std::size_t> otaWriteHang_;
};

}  // namespace vg
