/*
 * Plays a cable device or a hub from a Profile, with answers that come through the clock. An
 * operation such as a read checks the link, records itself and then waits in settle for a gate
 * that either the clock opens or the end of the link. Writes reach handleCommand, handleHubCommand
 * or handleOtaWrite, whose replies come back as notifications through replyLater. Streaming runs
 * on its own chain of streamTick calls, which turn the set load into cable lines or hub packets.
 * endLink resets what belongs to one link, and streamGeneration_ cuts off ticks of an earlier
 * stream.
 */
#include "device/ble/simulated_ble_peripheral.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "device/ble/ble_gatt.h"
#include "device/ble/ble_uuid.h"
#include "device/device_commands.h"
#include "device/device_errors.h"
#include "device/force_conversions.h"
#include "device/sample_rate.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// The hub sends what gathered every connection interval, in notifications of at most this
// many bytes (the payload of a 247-byte link-layer packet).
constexpr auto kHubNotificationInterval = 10ms;
constexpr std::size_t kMaxNotificationBytes = 244;
constexpr int kCableNoiseCounts = 3;
constexpr double kHubNoiseNewtons = 0.25;
constexpr std::uint8_t kCableDefaultRateCode = 0;   // 20 Hz on its ADS1220
constexpr std::uint8_t kPlateDefaultRateCode = 10;  // 960 Hz on a CS5530
constexpr std::uint8_t kSimulatedBlePeripheralChannelModeSuccess = 0xFF;
// Seven digits, so that a clamped count with its sign fills the eight columns of cableLine
// exactly.
constexpr int kMaxCount = 9'999'999;

BleBytes textBytes(const std::string& text) {
    return BleBytes(text.begin(), text.end());
}

// Text as little-endian UTF-16 code units, as the hub reports the serial behind it.
BleBytes utf16LittleEndian(const std::string& text) {
    BleBytes bytes;
    for (char c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

std::string cableLine(std::int64_t deviceMs, int count) {
    char text[32];
    // Both fields keep a fixed width: 1250 ms and -42 counts give "00001250 -0000042". The modulo
    // restarts the time at zero after 100,000 seconds, before it would need a ninth digit, and the
    // 19 characters fit the buffer with their terminator.
    std::snprintf(text, sizeof text, "%08lld %+08d\r\n",
                  static_cast<long long>(deviceMs % 100'000'000),
                  std::clamp(count, -kMaxCount, kMaxCount));
    return text;
}

}  // namespace

SimulatedBlePeripheral::Profile SimulatedBlePeripheral::cable() {
    Profile profile;
    profile.kind = Kind::cable;
    profile.remoteId = QStringLiteral("SIM:CA:00:00:00:01");
    profile.platformName = QString::fromLatin1(ble_gatt::cableAdvertisedName);
    profile.advertisedName = QString::fromLatin1(ble_gatt::cableAdvertisedName);
    profile.ownSerial = "CABLE-2401-0042";
    profile.behind = BehindHub::none;
    return profile;
}

SimulatedBlePeripheral::Profile SimulatedBlePeripheral::hub(BehindHub behind) {
    Profile profile;
    profile.kind = Kind::hub;
    profile.remoteId = QStringLiteral("SIM:BR:00:00:00:01");
    profile.platformName = QString::fromLatin1(ble_gatt::hubAdvertisedName);
    profile.advertisedName = QString::fromLatin1(ble_gatt::hubAdvertisedName);
    profile.ownSerial = "BR-2404-0007";
    profile.behind = behind;
    switch (behind) {
        case BehindHub::dualPlate:
            profile.behindSerial = "PL-240042";
            break;
        case BehindHub::groin:
            profile.behindSerial = "GR-240007";
            break;
        case BehindHub::none:
            break;
    }
    return profile;
}

// profile_ has to be declared before rateCode_ and batteryValue_, which read it; the parameter of
// nearly the same name is already moved from by then. The order of the addCharacteristic calls
// counts as well, because discoverOnStack opens a new service whenever the service UUID changes,
// so the characteristics of one service must follow one another.
SimulatedBlePeripheral::SimulatedBlePeripheral(Clock& clock, Profile profile, QObject* parent)
    : BlePeripheral(parent),
      clock_(clock),
      profile_(std::move(profile)),
      linkServices_(clock),
      rateCode_(profile_.kind == Kind::cable ? kCableDefaultRateCode : kPlateDefaultRateCode),
      batteryValue_{profile_.batteryPercent} {
    using namespace ble_gatt;
    if (profile_.kind == Kind::cable) {
        addCharacteristic(cableDataService, cableDataCharacteristic);
        addCharacteristic(cableCommandService, cableCommandCharacteristic);
        addCharacteristic(cableOtaService, cableOtaCharacteristic);
    } else {
        addCharacteristic(hubService, hubData);
        addCharacteristic(hubService, hubCommand);
        addCharacteristic(hubService, hubChannelCommand);
        addCharacteristic(hubService, hubDeviceSerial);
        addCharacteristic(hubOtaService, hubOtaCharacteristic);
        updateMode_ = true;
    }
    addCharacteristic(deviceInformationService, serialNumberString);
    addCharacteristic(deviceInformationService, firmwareRevisionString);
    addCharacteristic(batteryService, batteryLevel);
    if (profile_.kind == Kind::hub)
        addCharacteristic(batteryService, batteryPowerState);
}

SimulatedBlePeripheral::~SimulatedBlePeripheral() {
    // What still waits for an answer learns that the link is gone: the clock's call that would
    // have answered it goes with the peripheral, and a waiter never resumed would stay forever.
    state_ = BleConnectionState::disconnected;
    for (const auto& [id, gate] : std::exchange(gates_, {}))
        gate.complete(false);
}

void SimulatedBlePeripheral::addCharacteristic(const QString& service, const QString& uuid) {
    characteristics_.push_back(std::make_shared<SimulatedBleCharacteristic>(this, service, uuid));
}

// --- timing of the answers ---

QCoro::Task<bool> SimulatedBlePeripheral::settle(std::chrono::milliseconds delay, bool hangs) {
    // Waits for the peripheral's answer and tells whether it came. The gate yields true when the
    // clock's call opens it, false when the link ends or the peripheral is destroyed first. A
    // hanging operation gets no clock call, so just the latter two can release it.
    Completion<bool> gate;
    const std::uint64_t id = nextGate_++;
    gates_.emplace(id, gate);
    if (!hangs)
        clock_.callAfter(delay, this, [this, id] { openGate(id, true); });
    co_return co_await gate;
}

void SimulatedBlePeripheral::openGate(std::uint64_t id, bool linkUp) {
    const auto gate = gates_.find(id);
    // The clock's answer and the end of the link may both try to open one gate; the first takes it
    // and the second finds nothing.
    if (gate == gates_.end())
        return;
    const Completion<bool> completion = gate->second;
    // Erased before completing, since the resumed waiter may start another operation and so change
    // gates_.
    gates_.erase(gate);
    completion.complete(linkUp);
}

void SimulatedBlePeripheral::requireLink() const {
    if (state_ != BleConnectionState::connected)
        throw DeviceError("Peripheral is not connected");
}

void SimulatedBlePeripheral::endLink() {
    state_ = BleConnectionState::disconnected;
    discoveredOnLink_ = false;
    linkServices_.forget();
    streaming_ = false;
    ++streamGeneration_;
    pendingPackets_.clear();
    for (const auto& characteristic : characteristics_)
        characteristic->setNotifying(false);
    // Whatever still waits for the peripheral learns on the clock's next turn that the link
    // is gone, as a system reports it.
    std::vector<std::uint64_t> waiting;
    // The ids are gathered now rather than in the delayed call, so an operation begun after this
    // point, perhaps on a new link, is not failed along with the old ones.
    for (const auto& [id, gate] : gates_)
        waiting.push_back(id);
    clock_.callAfter(0ms, this, [this, waiting] {
        for (std::uint64_t id : waiting)
            openGate(id, false);
    });
    emit connectionStateChanged(state_);
}

// --- the peripheral ---

QCoro::Task<> SimulatedBlePeripheral::connectToDevice() {
    if (state_ == BleConnectionState::connected)
        co_return;
    co_await settle(responseDelay_);
    // Two overlapping calls both pass the first check; the one resumed second returns here, so the
    // link is counted and signalled once.
    if (state_ == BleConnectionState::connected)
        co_return;
    state_ = BleConnectionState::connected;
    ++connectCount_;
    emit connectionStateChanged(state_);
}

QCoro::Task<> SimulatedBlePeripheral::disconnectFromDevice() {
    if (state_ == BleConnectionState::connected)
        endLink();
    co_return;
}

void SimulatedBlePeripheral::loseLink() {
    if (state_ == BleConnectionState::connected)
        endLink();
}

bool SimulatedBlePeripheral::isRemoved(const SimulatedBleCharacteristic& characteristic) const {
    for (const QString& uuid : removed_) {
        if (BleUuid::matches(uuid, characteristic.uuid()) ||
            BleUuid::matches(uuid, characteristic.serviceUuid()))
            return true;
    }
    return false;
}

QCoro::Task<std::vector<BleService>> SimulatedBlePeripheral::discoverServices() {
    requireLink();
    const BleServiceDiscovery::Discover discover = [this] { return discoverOnStack(); };
    co_return co_await linkServices_.services(discover);
}

QCoro::Task<std::vector<BleService>> SimulatedBlePeripheral::discoverOnStack() {
    requireLink();
    ++discoveryRequests_;
    // Decided before the wait, while discoveredOnLink_ is set after it: with oncePerLink, a second
    // request sent before the first answer is still answered, one sent later hangs until the link
    // ends.
    const bool ignored =
        discoveryHangs_ || (discovery_ == Discovery::oncePerLink && discoveredOnLink_);
    const bool linkUp = co_await settle(responseDelay_, ignored);
    if (!linkUp)
        throw DeviceError("Peripheral disconnected during service discovery");
    discoveredOnLink_ = true;
    std::vector<BleService> services;
    for (const auto& characteristic : characteristics_) {
        const bool serviceRemoved = std::any_of(removed_.begin(), removed_.end(), [&](auto& u) {
            return BleUuid::matches(u, characteristic->serviceUuid());
        });
        if (serviceRemoved)
            continue;
        // Groups neighbours into one service. The service is opened before the characteristic
        // itself is checked, so removing all its characteristics by their own UUIDs leaves an
        // empty service in the list, while removing the service UUID leaves none.
        if (services.empty() || services.back().uuid != characteristic->serviceUuid())
            services.push_back({characteristic->serviceUuid(), {}});
        if (!isRemoved(*characteristic))
            services.back().characteristics.push_back(characteristic);
    }
    co_return services;
}

QCoro::Task<std::optional<int>> SimulatedBlePeripheral::readRssi(
    std::chrono::milliseconds timeout) {
    requireLink();
    ++rssiReads_;
    const bool answers = rssiAnswers_;
    // A silent peripheral waits out the caller's timeout instead of hanging: with a timeout of
    // 2000 ms, TimeoutError comes after 2000 ms unless the link ends sooner, which gives the
    // disconnection error.
    const std::chrono::milliseconds answerTime = answers ? responseDelay_ : timeout;
    const bool linkUp = co_await settle(answerTime);
    if (!linkUp)
        throw DeviceError("Peripheral disconnected");
    if (!answers)
        throw TimeoutError("Timed out reading RSSI");
    co_return profile_.rssi;
}

// --- characteristics ---

std::shared_ptr<SimulatedBleCharacteristic> SimulatedBlePeripheral::characteristic(
    const QString& uuid) const {
    for (const auto& characteristic : characteristics_) {
        if (BleUuid::matches(uuid, characteristic->uuid()) && !isRemoved(*characteristic))
            return characteristic;
    }
    return nullptr;
}

BleBytes SimulatedBlePeripheral::valueOf(const SimulatedBleCharacteristic& characteristic) const {
    using namespace ble_gatt;
    const QString& uuid = characteristic.uuid();
    if (BleUuid::matches(uuid, serialNumberString))
        return textBytes(profile_.ownSerial);
    if (BleUuid::matches(uuid, firmwareRevisionString)) {
        if (profile_.kind == Kind::cable)
            return {profile_.cableFirmwareByte};
        return textBytes(profile_.hubFirmwareText);
    }
    if (BleUuid::matches(uuid, batteryLevel))
        return batteryValue_;
    if (BleUuid::matches(uuid, batteryPowerState))
        return {static_cast<std::uint8_t>(charging_ ? 1 : 0)};
    if (BleUuid::matches(uuid, hubDeviceSerial))
        return utf16LittleEndian(profile_.behindSerial);
    return {};
}

QCoro::Task<BleBytes> SimulatedBlePeripheral::readCharacteristic(
    SimulatedBleCharacteristic* characteristic) {
    requireLink();
    const QString uuid = characteristic->uuid();
    ++reads_[uuid];
    const bool hangs = hangingReads_.count(uuid) > 0;
    const bool linkUp = co_await settle(responseDelay_, hangs);
    if (!linkUp)
        throw DeviceError("Peripheral disconnected");
    // Failure and value are looked up after the wait, so a change made meanwhile shows in the
    // answer; whether the read hangs was settled at its start.
    if (const auto failure = failingReads_.find(uuid); failure != failingReads_.end())
        throw DeviceError(failure->second);
    co_return valueOf(*characteristic);
}

QCoro::Task<> SimulatedBlePeripheral::writeCharacteristic(
    SimulatedBleCharacteristic* characteristic, BleBytes value, BleWriteMode mode) {
    requireLink();
    const QString uuid = characteristic->uuid();
    writes_.push_back({uuid, value, mode, clock_.steadyTime()});
    std::optional<std::string> failure;
    bool hangs = false;
    if (isOtaCharacteristic(*characteristic)) {
        const std::size_t packetsBefore = otaPackets_;
        failure = handleOtaWrite(value);
        // Hangs just for the packet this write added. Comparing the counter with its former value
        // keeps uncounted writes, such as a cable command sent after packet 3, from hanging
        // because otaWriteHang_ is still 3.
        hangs = otaPackets_ != packetsBefore && otaWriteHang_ == otaPackets_;
    } else if (BleUuid::matches(uuid, cableCommandCharacteristic) ||
               BleUuid::matches(uuid, ble_gatt::hubCommand))
        handleCommand(value);
    else if (BleUuid::matches(uuid, ble_gatt::hubChannelCommand))
        handleHubCommand(value);
    // The command or packet has already taken effect. A write without response returns here at
    // once, but a requested failure is still thrown, after the usual delay.
    if (mode == BleWriteMode::withoutResponse && !failure)
        co_return;
    const bool linkUp = co_await settle(responseDelay_, hangs);
    if (!linkUp)
        throw DeviceError("Peripheral disconnected");
    if (failure)
        throw DeviceError(*failure);
}

QCoro::Task<> SimulatedBlePeripheral::switchNotifications(
    SimulatedBleCharacteristic* characteristic, bool enabled) {
    requireLink();
    const QString uuid = characteristic->uuid();
    switches_.push_back({uuid, enabled, clock_.steadyTime()});
    bool fails = false;
    // Uses up one failure at the request: with 2 set, two switches throw and the third works,
    // whether they turn notifications on or off.
    if (auto failing = failingSwitches_.find(uuid);
        failing != failingSwitches_.end() && failing->second > 0) {
        --failing->second;
        fails = true;
    }
    const bool linkUp = co_await settle(responseDelay_);
    if (!linkUp)
        throw DeviceError("Peripheral disconnected");
    if (fails)
        throw DeviceError("Writing the notification descriptor failed (GATT error 0x85)");
    characteristic->setNotifying(enabled);
}

// --- the firmware update ---

std::shared_ptr<SimulatedBleCharacteristic> SimulatedBlePeripheral::otaCharacteristic() const {
    for (const auto& characteristic : characteristics_) {
        if (isOtaCharacteristic(*characteristic) && !isRemoved(*characteristic))
            return characteristic;
    }
    return nullptr;
}

bool SimulatedBlePeripheral::isOtaCharacteristic(
    const SimulatedBleCharacteristic& characteristic) const {
    if (profile_.kind == Kind::cable)
        return BleUuid::matches(characteristic.serviceUuid(), cableOtaService) &&
               BleUuid::matches(characteristic.uuid(), ble_gatt::cableOtaCharacteristic);
    return BleUuid::matches(characteristic.serviceUuid(), ble_gatt::hubOtaService) &&
           BleUuid::matches(characteristic.uuid(), ble_gatt::hubOtaCharacteristic);
}

// Packets count from 1: with fromPacket 3, packets 1 and 2 get the plain result of their check and
// the chosen reply begins at packet 3.
void SimulatedBlePeripheral::setOtaReply(OtaReply reply, std::size_t fromPacket) {
    otaReply_ = reply;
    otaReplyFrom_ = fromPacket;
}

std::optional<std::string> SimulatedBlePeripheral::handleOtaWrite(const BleBytes& value) {
    // The cable device takes its commands on the update characteristic too.
    if (value.size() == 3 && profile_.kind == Kind::cable) {
        // Three bytes can be told from an update packet, whose header alone takes eight. They are
        // handled as a command and leave otaPackets_ unchanged.
        if (value[0] == DeviceCommands::CMD_UPLOAD_FIRMWARE)
            updateMode_ = true;
        else
            handleCommand(value);
        return std::nullopt;
    }
    if (!updateMode_) {
        otaFaults_.push_back("a packet before the update mode");
        return std::nullopt;
    }
    const std::size_t number = ++otaPackets_;
    if (otaWriteFailure_ && otaWriteFailure_->first == number)
        return otaWriteFailure_->second;
    const bool passed = checkOtaPacket(value);
    // Checked above and added to the image if valid, but unanswered: no reply follows, and a write
    // with response stays suspended until the link ends.
    if (otaWriteHang_ == number)
        return std::nullopt;
    const OtaReply mode = number >= otaReplyFrom_ ? otaReply_ : OtaReply::success;
    // Mirrors the packet layout: length 8 in bytes 4 and 5, the type echoed in byte 6 and the
    // result in byte 7. An accepted FRAME is answered 00 00 00 00 08 00 02 01.
    BleBytes reply = {0,
                      0,
                      0,
                      0,
                      8,
                      0,
                      value.size() > 6 ? value[6] : std::uint8_t{0},
                      static_cast<std::uint8_t>(passed ? 1 : 0)};
    switch (mode) {
        case OtaReply::success:
            break;
        case OtaReply::failure:
            reply[7] = 0;
            break;
        case OtaReply::shortReply:
            reply.resize(7);
            break;
        case OtaReply::none:
            return std::nullopt;
    }
    replyLater(profile_.kind == Kind::cable ? ble_gatt::cableOtaCharacteristic
                                            : ble_gatt::hubOtaCharacteristic,
               std::move(reply), responseDelay_);
    return std::nullopt;
}

// Checks the common header, then the rules of the packet's type, against the state left by earlier
// packets: INIT sets the length, FRAMEs append data and COMMIT closes. A fault is logged with the
// packet's number and leaves the image unchanged. Each size check comes before the reads that
// depend on it.
bool SimulatedBlePeripheral::checkOtaPacket(const BleBytes& packet) {
    const auto fault = [this](const std::string& what) {
        otaFaults_.push_back("packet " + std::to_string(otaPackets_) + ": " + what);
        return false;
    };
    if (packet.size() < 8)
        return fault("shorter than a header");
    // Little-endian: 8C 00 gives 140, the largest FRAME, with 12 header bytes and 128 of data.
    const std::size_t length = packet[4] | (packet[5] << 8);
    if (length != packet.size())
        return fault("length field " + std::to_string(length));
    if (packet[0] != 0 || packet[1] != 0 || packet[2] != 0 || packet[3] != 0 || packet[7] != 0)
        return fault("header");
    const auto u32At = [&packet](std::size_t offset) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(packet[offset + i]) << (8 * i);
        return value;
    };
    switch (packet[6]) {
        case 1:
            if (packet.size() != 36)
                return fault("INIT length");
            otaLength_ = u32At(28);
            otaImage_.clear();
            otaCommitted_ = false;
            return true;
        case 2:
            if (!otaLength_)
                return fault("FRAME before INIT");
            if (packet.size() < 13 || packet.size() > 12 + 128)
                return fault("FRAME length");
            if (u32At(8) != 0)
                return fault("FRAME offset field");
            // With 200 bytes announced and 128 held, a packet of 84 bytes brings the image to 128
            // + 84 - 12 = 200 and fits; one of 85 is refused.
            if (otaImage_.size() + packet.size() - 12 > *otaLength_)
                return fault("FRAME beyond the image");
            otaImage_.insert(otaImage_.end(), packet.begin() + 12, packet.end());
            return true;
        case 3:
            if (packet.size() != 8)
                return fault("COMMIT length");
            // A FRAME carries no position, as its offset field must be zero, so a lost one shows
            // up here as a short image.
            if (!otaLength_ || otaImage_.size() != *otaLength_)
                return fault("COMMIT of an incomplete image");
            otaCommitted_ = true;
            return true;
        default:
            return fault("type " + std::to_string(packet[6]));
    }
}

// --- the device behind ---

void SimulatedBlePeripheral::handleCommand(const BleBytes& command) {
    if (command.size() != 3)
        return;
    switch (command[0]) {
        case DeviceCommands::CMD_CONTROL_LOG:
            if (command[1] == 1) {
                if (streamsOnStart_)
                    startStreaming();
            } else {
                streaming_ = false;
                ++streamGeneration_;
                flushHubPackets();
            }
            break;
        case DeviceCommands::CMD_LOAD_CELLS:
            loadCellsPowered_ = command[1] == 1;
            break;
        case DeviceCommands::CMD_SET_SAMPLE_RATE:
            // A code the chip does not know is ignored and the old rate stays. A new one works in
            // a running stream from the next interval computed, since streamTick asks for the rate
            // again at each sample.
            if (adcSampleRateFromCmd(chip(), command[1]))
                rateCode_ = command[1];
            break;
        case DeviceCommands::CMD_REQUEST_METADATA:
            if (!metadataDelay_)
                break;
            // The reply depends on the device: one version byte for a cable or groin device, five
            // for a dual plate, where firmware 2.1.0 gives 2, 1, 0, 1, 1. A hub with nothing
            // behind it stays silent.
            if (profile_.kind == Kind::cable) {
                replyLater(cableCommandCharacteristic, {profile_.cableFirmwareByte},
                           *metadataDelay_);
            } else if (profile_.behind == BehindHub::dualPlate) {
                const DeviceFirmwareVersion& v = profile_.plateFirmware;
                replyLater(
                    ble_gatt::hubCommand,
                    {static_cast<std::uint8_t>(v.major()), static_cast<std::uint8_t>(v.minor()),
                     static_cast<std::uint8_t>(v.patch()), 1, 1},
                    *metadataDelay_);
            } else if (profile_.behind == BehindHub::groin) {
                replyLater(ble_gatt::hubCommand,
                           {static_cast<std::uint8_t>(profile_.plateFirmware.major())},
                           *metadataDelay_);
            }
            break;
        default:
            break;
    }
}

void SimulatedBlePeripheral::handleHubCommand(const BleBytes& command) {
    if (command.size() != 3 || command[0] != 2)
        return;
    individualChannels_ = command[1] == 1 && profile_.behind == BehindHub::dualPlate;
    replyLater(ble_gatt::hubChannelCommand,
               {2, command[1], kSimulatedBlePeripheralChannelModeSuccess}, responseDelay_);
}

void SimulatedBlePeripheral::replyLater(const QString& characteristicUuid, BleBytes value,
                                        std::chrono::milliseconds delay) {
    clock_.callAfter(delay, this, [this, characteristicUuid, value = std::move(value)] {
        // Link and characteristic are checked when the reply is due, not when it is scheduled.
        // After a quick reconnect the reply may still be sent, but reaches nobody until
        // notifications are switched on again.
        if (state_ != BleConnectionState::connected)
            return;
        if (const auto target = characteristic(characteristicUuid))
            target->notify(value);
    });
}

int SimulatedBlePeripheral::readCount(const QString& characteristicUuid) const {
    int count = 0;
    for (const auto& [uuid, reads] : reads_) {
        if (BleUuid::matches(uuid, characteristicUuid))
            count += reads;
    }
    return count;
}

void SimulatedBlePeripheral::notify(const QString& characteristicUuid, BleBytes value) {
    replyLater(characteristicUuid, std::move(value), std::chrono::milliseconds(0));
}

void SimulatedBlePeripheral::setCharging(bool charging) {
    charging_ = charging;
    // Reads see the new state at once; subscribers are told after the delay, with the value of
    // this call even if the state has changed again.
    if (profile_.kind == Kind::hub)
        replyLater(ble_gatt::batteryPowerState, {static_cast<std::uint8_t>(charging ? 1 : 0)},
                   responseDelay_);
}

void SimulatedBlePeripheral::failNotificationSwitches(const QString& characteristicUuid,
                                                      int times) {
    // Replaces what was left of an earlier count. The key is compared exactly, as with failing and
    // hanging reads, so it must be spelled as the characteristic's own uuid().
    failingSwitches_[characteristicUuid] = times;
}

void SimulatedBlePeripheral::setReadHangs(const QString& characteristicUuid, bool hangs) {
    if (hangs)
        hangingReads_.insert(characteristicUuid);
    else
        hangingReads_.erase(characteristicUuid);
}

void SimulatedBlePeripheral::setReadFails(const QString& characteristicUuid,
                                          std::optional<std::string> failure) {
    if (failure)
        failingReads_[characteristicUuid] = *failure;
    else
        failingReads_.erase(characteristicUuid);
}

std::vector<SimulatedBlePeripheral::Write> SimulatedBlePeripheral::writesTo(
    const QString& characteristicUuid) const {
    std::vector<Write> result;
    for (const Write& write : writes_) {
        if (BleUuid::matches(write.characteristic, characteristicUuid))
            result.push_back(write);
    }
    return result;
}

std::vector<BleBytes> SimulatedBlePeripheral::commands() const {
    // Cable commands sent on the update characteristic are not in this list.
    const QString target = profile_.kind == Kind::cable ? QString(cableCommandCharacteristic)
                                                        : QString(ble_gatt::hubCommand);
    std::vector<BleBytes> result;
    for (const Write& write : writesTo(target))
        result.push_back(write.value);
    return result;
}

// --- streaming ---

ADCType SimulatedBlePeripheral::chip() const {
    return profile_.kind == Kind::cable ? ADCType::ADS1220 : ADCType::CS5530;
}

double SimulatedBlePeripheral::samplesPerSecond() const {
    const auto rate = adcSampleRateFromCmd(chip(), rateCode_);
    return rate ? actualFs(*rate) : 20.0;
}

void SimulatedBlePeripheral::setLoad(double first, double second) {
    load1_ = first;
    load2_ = second;
    loadSource_ = {};
}

SimulatedBlePeripheral::Load SimulatedBlePeripheral::loadAt(double atMs) const {
    // Seconds since the stream began: a sample at 2500 ms in a stream begun at 1500 ms asks for
    // the load at 1.0.
    if (loadSource_)
        return loadSource_((atMs - streamStartMs_) / 1000.0);
    return {load1_, load2_};
}

float SimulatedBlePeripheral::noisy(double newtons) {
    // The remainder 0 to 1000 maps to -1 to 1, then to at most 0.25 N either way: 750 gives 0.5
    // and thus 0.125 N.
    const double noise = (static_cast<double>(noise_() % 1001) / 500.0 - 1.0) * kHubNoiseNewtons;
    return static_cast<float>(newtons + noise);
}

void SimulatedBlePeripheral::startStreaming() {
    if (state_ != BleConnectionState::connected)
        return;
    if (profile_.kind == Kind::hub &&
        (profile_.behind == BehindHub::none || profile_.behindSerial.empty()))
        return;
    if (streaming_)
        return;
    streaming_ = true;
    const std::uint64_t generation = ++streamGeneration_;
    streamStartMs_ = static_cast<double>(clock_.steadyTime().count());
    // The first sample is due one interval after the start, not at it. The cable's first tick is
    // rounded up to whole milliseconds, for an early tick would find no sample due.
    nextSampleMs_ = streamStartMs_ + 1000.0 / samplesPerSecond();
    const auto first = std::chrono::milliseconds(static_cast<std::int64_t>(
        std::ceil(nextSampleMs_ - static_cast<double>(clock_.steadyTime().count()))));
    clock_.callAfter(profile_.kind == Kind::cable ? first : kHubNotificationInterval, this,
                     [this, generation] { streamTick(generation); });
}

void SimulatedBlePeripheral::streamTick(std::uint64_t generation) {
    // A tick scheduled before a stop or a lost link may arrive when a new stream already runs;
    // without the generation check two chains of ticks would go on side by side.
    if (generation != streamGeneration_ || !streaming_)
        return;
    const auto now = static_cast<double>(clock_.steadyTime().count());
    // Sends or queues every sample due since the last tick. Keeping the fraction in nextSampleMs_
    // holds the rate over whole-millisecond ticks: at exactly 960 per second, a hub queues 9
    // samples in the first 10 ms and 10 in the next.
    while (nextSampleMs_ <= now) {
        if (profile_.kind == Kind::cable)
            sendCableLine(nextSampleMs_);
        else
            queueHubPacket(nextSampleMs_);
        nextSampleMs_ += 1000.0 / samplesPerSecond();
    }
    flushHubPackets();
    // Sending may have ended the link or the stream.
    if (generation != streamGeneration_ || !streaming_)
        return;
    std::chrono::milliseconds next = kHubNotificationInterval;
    if (profile_.kind == Kind::cable) {
        // Rounded up so that the sample is due when the tick comes: 50.4 ms ahead waits 51 ms.
        next = std::chrono::milliseconds(
            std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(nextSampleMs_ - now))));
    }
    clock_.callAfter(next, this, [this, generation] { streamTick(generation); });
}

void SimulatedBlePeripheral::sendCableLine(double atMs) {
    const int noise = static_cast<int>(noise_() % (2 * kCableNoiseCounts + 1)) - kCableNoiseCounts;
    // The cable's load cell is mounted so that a pull gives negative counts.
    const int count = static_cast<int>(std::lround(-ForceConversions::newtonToRawAdc(
                          DeviceType::cable, loadAt(atMs).first))) +
                      noise;
    const std::string line = cableLine(static_cast<std::int64_t>(atMs), count);
    if (const auto data = characteristic(cableDataCharacteristic)) {
        ++dataNotificationsSent_;
        data->notify(textBytes(line));
    }
}

void SimulatedBlePeripheral::queueHubPacket(double atMs) {
    const Load load = loadAt(atMs);
    if (individualChannels_) {
        // The hub sends the second plate's cells first.
        std::array<float, 8> values{};
        // Splits each plate's load evenly over its four cells, with separate noise: loads of 400
        // and 200 N give about 50 N in the first four values and 100 N in the last four.
        for (std::size_t i = 0; i < 4; ++i) {
            values[i] = noisy(load.second / 4.0);
            values[i + 4] = noisy(load.first / 4.0);
        }
        pendingPackets_.push_back(makeBridgePacket(PackageType::PACKAGE_8_CHA, values));
    } else {
        const std::array<float, 2> values{noisy(load.second), noisy(load.first)};
        pendingPackets_.push_back(makeBridgePacket(PackageType::PACKAGE_2_CHA, values));
    }
}

void SimulatedBlePeripheral::flushHubPackets() {
    // Taking the queue first means a handler that calls back into this method, say by a stop
    // command, finds it empty and sends nothing twice. Packets are dropped when the data
    // characteristic was removed.
    const std::vector<BleBytes> pending = std::exchange(pendingPackets_, {});
    const auto data = characteristic(ble_gatt::hubData);
    if (pending.empty() || !data)
        return;
    // Whole packets only: the application parses every notification by itself.
    BleBytes notification;
    const auto send = [&] {
        ++dataNotificationsSent_;
        data->notify(std::exchange(notification, {}));
        // A receiver may end the link while it handles the value; the packets left are then given
        // up.
        return state_ == BleConnectionState::connected;
    };
    for (const BleBytes& packet : pending) {
        // Sends first when the next packet would exceed 244 bytes: with packets of 60 bytes, four
        // make 240 and the fifth opens a new notification. A packet is not split, even if it alone
        // were larger.
        if (!notification.empty() && notification.size() + packet.size() > kMaxNotificationBytes &&
            !send())
            return;
        notification.insert(notification.end(), packet.begin(), packet.end());
    }
    send();
}

}  // namespace vg

#include "moc_simulated_ble_peripheral.cpp"
