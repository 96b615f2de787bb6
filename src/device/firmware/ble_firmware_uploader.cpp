/*
 * Sends a firmware image over an open Bluetooth LE link as a chain of coroutines.
 * updateWithExistingConnection() refuses unsuitable calls, then runs discovery, file reading and
 * transfer in turn; a step that fails ends the chain. Packets go out through otaCharacteristic_,
 * and answers come back as notifications that handleOtaResponse() queues in responses_ and
 * waitForResponse() polls, so discovery must have subscribed before the transfer starts. finish()
 * clears this shared state whichever way the run ended.
 */
#include "device/firmware/ble_firmware_uploader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "core/debug_log.h"
#include "core/number_format.h"
#include "device/ble/ble_gatt.h"
#include "device/ble/ble_uuid.h"
#include "device/device_commands.h"
#include "device/device_errors.h"
#include "device/firmware/ble_ota_packet.h"
#include "platform/completion.h"
#include "platform/failure.h"
#include "platform/time_limit.h"

namespace vg {

namespace {

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// Gives the first characteristic of the service that matches, or null; the caller decides whether
// a missing one is an error.
std::shared_ptr<BleCharacteristic> findIn(const BleService& service, const char* uuid) {
    for (const auto& characteristic : service.characteristics) {
        if (BleUuid::matches(characteristic->uuid(), QString::fromLatin1(uuid)))
            return characteristic;
    }
    return nullptr;
}

}  // namespace

BleFirmwareUploader::BleFirmwareUploader(Clock& clock, QObject* parent)
    : FirmwareUploader(clock, "BleFirmwareUploader", "BLE firmware upload error: ", parent) {}

BleFirmwareUploader::~BleFirmwareUploader() {
    dispose();
}

void BleFirmwareUploader::dispose() {
    QObject::disconnect(responseSubscription_);
    responseSubscription_ = {};
}

// --- the update ---

QCoro::Task<bool> BleFirmwareUploader::updateWithExistingConnection(
    std::shared_ptr<BlePeripheral> peripheral, std::shared_ptr<const Device> device,
    QString imagePath) {
    // A second call must stop here, before it touches the members the running update is using. It
    // only logs, so no error text is set by the refused call.
    if (isUploading()) {
        log("Already uploading, aborting");
        co_return false;
    }
    // A missing device makes both flags false and is refused below. A cable device that is also
    // marked as a bridge is handled in cable mode.
    const bool cable = device && device->deviceType == DeviceType::cable;
    const bool hub = device && device->isBridge;
    if (!cable && !hub) {
        setError("BLE firmware update only supports Tenvo and VG Wireless devices");
        co_return false;
    }
    // Only calls that passed the checks reach begin(), and each of them ends in finish(), so
    // begin() and end() stay paired.
    begin(q("Preparing for BLE firmware update..."));
    device_ = std::move(peripheral);
    firmwareFilePath_ = std::move(imagePath);
    isCableMode_ = cable;

    bool result = false;
    try {
        reportStatus(q("Discovering OTA service..."));
        if (!co_await discoverOtaService()) {
            setError("Failed to discover OTA service on device");
        } else {
            reportStatus(q("Reading firmware file..."));
            std::optional<BleBytes> image = readFirmwareFile();
            if (!image) {
                setError("Failed to read firmware file");
            } else {
                reportStatus(q("Initiating OTA update..."));
                result = co_await performOtaUpdate(std::move(*image));
                if (result) {
                    reportDone();
                } else {
                    setError("Firmware update failed");
                }
            }
        }
    } catch (...) {
        setError("Error during firmware update: " + currentFailureText());
        // Needed because the exception may come after the transfer had already set the result to
        // true, for example from reportDone().
        result = false;
    }
    finish();
    co_return result;
}

// Unsubscribes before clearing the queue, so no later notification can refill it. isCableMode_ is
// kept and goes on describing the last update.
void BleFirmwareUploader::finish() {
    dispose();
    device_.reset();
    otaCharacteristic_.reset();
    responses_.clear();
    end();
}

QCoro::Task<bool> BleFirmwareUploader::discoverOtaService() {
    // The local copy keeps the peripheral alive while the coroutine is suspended, even if device_
    // is reset meanwhile.
    const std::shared_ptr<BlePeripheral> peripheral = device_;
    if (!peripheral)
        co_return false;
    try {
        const std::vector<BleService> services = co_await peripheral->discoverServices();
        std::shared_ptr<BleCharacteristic> found;
        // The cable device's characteristic is accepted in whichever service holds it, and the
        // first match wins. For the hub the service itself must match first, and only that service
        // is searched.
        if (isCableMode_) {
            for (const BleService& service : services) {
                if ((found = findIn(service, ble_gatt::cableOtaCharacteristic)))
                    break;
            }
            if (!found)
                throw Failure("Tenvo command characteristic not found");
        } else {
            const auto service = std::find_if(services.begin(), services.end(), [](auto& s) {
                return BleUuid::matches(s.uuid, QString::fromLatin1(ble_gatt::hubOtaService));
            });
            if (service == services.end())
                throw Failure("OTA service not found");
            found = findIn(*service, ble_gatt::hubOtaCharacteristic);
            if (!found)
                throw Failure("OTA characteristic not found");
        }
        QCoro::Task<> enabling = found->setNotifyValue(true);
        co_await bounded(std::move(enabling), "Enabling notifications");
        // Set only once notifications are on, so a non-null value tells performOtaUpdate() that
        // discovery got this far.
        otaCharacteristic_ = found;
        // Drops an earlier subscription first; with two of them, one notification would be queued
        // twice and the extra copy taken as the answer to the next packet.
        dispose();
        responseSubscription_ = QObject::connect(found.get(), &BleCharacteristic::valueReceived,
                                                 this, &BleFirmwareUploader::handleOtaResponse);
        log(std::string("OTA characteristic discovered successfully (") +
            (isCableMode_ ? "Tenvo" : "BRIDGE") + " mode)");
        co_return true;
    } catch (...) {
        // The reasons thrown above end up in the log only; the caller sees false and sets its own
        // error text.
        log("Error discovering OTA service: " + currentFailureText());
        co_return false;
    }
}

// Only queues the bytes. Judging them is left to waitForResponse(), which runs on the same thread,
// so the queue needs no lock.
void BleFirmwareUploader::handleOtaResponse(const BleBytes& payload) {
    log("Received OTA response: " + std::to_string(payload.size()) + " bytes");
    responses_.push_back(payload);
}

// A missing file and a failed read both give no value, and the log tells them apart.
std::optional<BleBytes> BleFirmwareUploader::readFirmwareFile() const {
    try {
        if (!QFileInfo(firmwareFilePath_).isFile()) {
            log("Firmware file not found: " + firmwareFilePath_.toStdString());
            return std::nullopt;
        }
        QFile file(firmwareFilePath_);
        if (!file.open(QIODevice::ReadOnly))
            throw Failure(file.errorString().toStdString());
        const QByteArray bytes = file.readAll();
        log("Read firmware file: " + std::to_string(bytes.size()) + " bytes");
        return BleBytes(bytes.begin(), bytes.end());
    } catch (...) {
        log("Error reading firmware file: " + currentFailureText());
        return std::nullopt;
    }
}

// --- the transfer ---

QCoro::Task<bool> BleFirmwareUploader::performOtaUpdate(BleBytes image) {
    if (!otaCharacteristic_)
        co_return false;
    try {
        // An answer left in the queue would otherwise be read as the reply to the first packet.
        responses_.clear();
        if (isCableMode_) {
            reportStatus(q("Stopping Tenvo logging..."));
            const BleBytes stopLogging{DeviceCommands::CMD_CONTROL_LOG, 0, 0};
            // Logging has to stop before the upload command is sent, and both must succeed before
            // INIT. The hub skips these two commands and starts with INIT.
            if (!co_await sendCableCommand(stopLogging, "CMD_CONTROL_LOG (stop)",
                                           "Error sending Tenvo stop logging command: ")) {
                setError("Failed to stop Tenvo logging");
                co_return false;
            }
            reportStatus(q("Initiating Tenvo OTA mode..."));
            const BleBytes upload{DeviceCommands::CMD_UPLOAD_FIRMWARE, 0, 0};
            if (!co_await sendCableCommand(upload, "CMD_UPLOAD_FIRMWARE",
                                           "Error sending Tenvo upload command: ")) {
                setError("Failed to initiate Tenvo OTA mode");
                co_return false;
            }
        }
        reportStatus(q("Sending initialization packet..."));
        if (!co_await sendInitPacket(static_cast<std::uint32_t>(image.size()))) {
            setError("Failed to send INIT packet");
            co_return false;
        }
        reportStatus(q("Transferring firmware data..."));
        if (!co_await sendFirmwareInFrames(image)) {
            setError("Failed to send firmware frames");
            co_return false;
        }
        reportStatus(q("Finalizing firmware update..."));
        if (!co_await sendCommitPacket()) {
            setError("Failed to send COMMIT packet");
            co_return false;
        }
        log("OTA update completed successfully");
        co_return true;
    } catch (...) {
        log("Error during OTA update: " + currentFailureText());
        co_return false;
    }
}

// Writes one command with response, although cable packets go without. Success means that the
// write was confirmed and the pause has passed; no notification is checked.
QCoro::Task<bool> BleFirmwareUploader::sendCableCommand(BleBytes command, const char* what,
                                                        const char* failure) {
    log(std::string("Sending Tenvo ") + what + " command");
    try {
        QCoro::Task<> writing =
            otaCharacteristic_->write(std::move(command), BleWriteMode::withResponse);
        co_await bounded(std::move(writing), "Writing the command");
    } catch (...) {
        log(failure + currentFailureText());
        co_return false;
    }
    co_await wait(cableCommandSettle);
    // Whatever arrived during the pause is discarded, so that it cannot pass for the answer to the
    // next packet.
    responses_.clear();
    co_return true;
}

QCoro::Task<> BleFirmwareUploader::writePacket(BleBytes packet) {
    // Holds the characteristic through the suspended write, independently of the member.
    const std::shared_ptr<BleCharacteristic> characteristic = otaCharacteristic_;
    if (!characteristic)
        throw Failure("No OTA characteristic");
    // Without response, a finished write says nothing about the device having taken the packet;
    // the notification awaited afterwards does.
    const BleWriteMode mode =
        isCableMode_ ? BleWriteMode::withoutResponse : BleWriteMode::withResponse;
    QCoro::Task<> writing = characteristic->write(std::move(packet), mode);
    co_await bounded(std::move(writing), "Writing the packet");
}

QCoro::Task<> BleFirmwareUploader::bounded(QCoro::Task<> operation, const char* what) {
    // Named, not temporaries of the co_await expression (GCC 12 destroys those twice).
    const std::string text = std::string(what) + " timed out";
    // The wording matters: sendCommitPacket() searches the failure text for "timed out", so
    // changing it here changes how an unconfirmed commit is judged.
    const std::function<std::exception_ptr()> timedOut = [text] {
        return std::make_exception_ptr(TimeoutError(text));
    };
    QCoro::Task<> limited =
        withTimeLimit(clock_, std::move(operation), peerOperationLimit, timedOut);
    co_await std::move(limited);
}

QCoro::Task<bool> BleFirmwareUploader::sendInitPacket(std::uint32_t imageLength) {
    try {
        log("Sending INIT packet with app length: " + std::to_string(imageLength) + " bytes");
        BleBytes packet = BleOtaPacket::init(imageLength);
        co_await writePacket(std::move(packet));
    } catch (...) {
        log("Error sending INIT packet: " + currentFailureText());
        co_return false;
    }
    // Reached only when the write went through; a failed write returns false at once instead of
    // waiting for an answer.
    co_return co_await waitForResponse();
}

// Sends one frame at a time and waits for its answer before the next. The first failed write or
// bad answer ends the transfer, with no repeat. With frames of 128 bytes, an image of 300 bytes
// gives (300 + 127) / 128 = 3 frames of 128, 128 and 44 bytes, and progress goes 42.7, 85.3, 100
// percent.
QCoro::Task<bool> BleFirmwareUploader::sendFirmwareInFrames(const BleBytes& image) {
    const std::size_t length = image.size();
    const std::size_t count =
        (length + BleOtaPacket::maxFrameData - 1) / BleOtaPacket::maxFrameData;
    std::size_t sent = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t n = std::min(BleOtaPacket::maxFrameData, length - sent);
        try {
            BleBytes packet =
                BleOtaPacket::frame(std::span<const std::uint8_t>(image).subspan(sent, n));
            co_await writePacket(std::move(packet));
        } catch (...) {
            log("Error sending frame " + std::to_string(i + 1) + ": " + currentFailureText());
            co_return false;
        }
        if (!co_await waitForResponse()) {
            log("Failed to get response for frame " + std::to_string(i + 1));
            co_return false;
        }
        // Advanced only after the device accepted the frame, so progress counts confirmed bytes.
        // It reaches 100 before COMMIT is sent, so 100 percent does not yet mean success.
        sent += n;
        // Progress goes out with every frame; listeners of changed() hear of it at the end.
        reportProgress(static_cast<double>(sent) / static_cast<double>(length) * 100.0);
        // Logs frames 1, 11, 21 and so on, plus the last one, to keep the log short.
        if (i % 10 == 0 || i + 1 == count)
            log("Sent frame " + std::to_string(i + 1) + "/" + std::to_string(count) + " (" +
                formatFixed(progress(), 1) + "%)");
    }
    log("All firmware frames sent successfully");
    co_return true;
}

// A write that fails because the link went away or time ran out counts as sent but unconfirmed;
// other write failures give false. The search is case-sensitive. "Writing the packet timed out"
// matches, while "No OTA characteristic" does not.
QCoro::Task<bool> BleFirmwareUploader::sendCommitPacket() {
    try {
        log("Sending COMMIT packet");
        BleBytes packet = BleOtaPacket::commit();
        co_await writePacket(std::move(packet));
    } catch (...) {
        const std::string text = currentFailureText();
        log("Error sending COMMIT packet: " + text);
        // The device restarts into the new firmware as soon as it has the image, and may drop
        // the link before it acknowledges.
        if (text.find("disconnected") != std::string::npos ||
            text.find("timed out") != std::string::npos ||
            text.find("connection") != std::string::npos) {
            log("Device disconnected during commit - this is expected behavior");
            // The device may well be restarting into the new image, but it never said it took
            // the commit: the update is not confirmed.
            setNotVerified("the device did not confirm the update (" + shownFailureText(text) +
                           ")");
            // True lets the run continue as a success, up to reportDone(), with the not verified
            // mark already set.
            co_return true;
        }
        co_return false;
    }
    // The tolerance above covers the write alone. Once COMMIT is written, a missing or negative
    // answer makes the update fail.
    co_return co_await waitForResponse();
}

// Takes at most one answer from the front of the queue per call. The queue is checked before the
// first pause, so an answer that is already there is used without delay; otherwise it is checked
// again after each 50 ms pause until 5 seconds have passed.
QCoro::Task<bool> BleFirmwareUploader::waitForResponse() {
    const std::chrono::milliseconds start = clock_.steadyTime();
    while (clock_.steadyTime() - start < responseTimeout) {
        if (!responses_.empty()) {
            // Moved out first, because pop_front() destroys the element.
            const BleBytes reply = std::move(responses_.front());
            responses_.pop_front();
            if (BleOtaPacket::isSuccess(reply)) {
                log("OTA response: Success");
                co_return true;
            }
            log("OTA response: Failed or invalid (" + std::to_string(reply.size()) + " bytes)");
            // A negative or malformed answer ends the wait at once instead of using up the rest of
            // the time.
            co_return false;
        }
        co_await wait(responsePollInterval);
    }
    log("OTA response timeout");
    co_return false;
}

}  // namespace vg

#include "moc_ble_firmware_uploader.cpp"
