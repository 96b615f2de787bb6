/*
 * Finds a replugged USB bridge by comparing port lists over time, then counts down before
 * reporting success. startPolling() stores the names of the present ports as a baseline, and each
 * poll checks the current list against it. A match stops the polling and starts the countdown
 * timer, whose last tick emits finished(true). Errors while listing ports are logged here and do
 * not reach the caller.
 */
#include "manufacturing/blank_device_flashing_stm32_dialog_state.h"

#include "core/debug_log.h"
#include "device/serial_port_enumerator.h"

namespace vg {

namespace {

constexpr const char* kBlankDeviceFlashingStm32DialogStateComponent = "BlankDeviceFlashing";

void logBlankDeviceFlashingStm32DialogState(const QString& line) {
    DebugLog::write(kBlankDeviceFlashingStm32DialogStateComponent, line.toStdString());
}

QString listText(const QStringList& names) {
    return QStringLiteral("[") + names.join(QStringLiteral(", ")) + QStringLiteral("]");
}

}  // namespace

BlankDeviceFlashingStm32DialogState::BlankDeviceFlashingStm32DialogState(
    const SerialPortEnumerator& ports, Clock& clock, QObject* parent)
    : QObject(parent),
      ports_(ports),
      polling_(clock, pollInterval),
      countdownTimer_(clock, countdownInterval) {}

// Both ids have to match; a port that reports no USB ids equals neither pair and gives none.
std::optional<QString> BlankDeviceFlashingStm32DialogState::bridgeName(const SerialPortInfo& port) {
    if (port.usbVendorId == 0x10C4 && port.usbProductId == 0xEA60)
        return QStringLiteral("CP210x");
    if (port.usbVendorId == 0x0403 && port.usbProductId == 0x6015)
        return QStringLiteral("FTDI");
    return std::nullopt;
}

QStringList BlankDeviceFlashingStm32DialogState::currentPorts(
    std::vector<SerialPortInfo>* infos) const {
    std::vector<SerialPortInfo> listed = ports_.listPorts();
    QStringList names;
    for (const SerialPortInfo& port : listed)
        names << QString::fromStdString(port.name);
    // Moved out last, once the names have been read from it; callers that need names only pass
    // null.
    if (infos)
        *infos = std::move(listed);
    return names;
}

void BlankDeviceFlashingStm32DialogState::startPolling() {
    try {
        initialPorts_ = currentPorts(nullptr);
    } catch (const std::exception& error) {
        // After a failed listing the baseline is empty, so any supported bridge found by a later
        // poll counts as new.
        initialPorts_.clear();
        logBlankDeviceFlashingStm32DialogState(QStringLiteral("Error listing ports: ") +
                                               QString::fromUtf8(error.what()));
    }
    logBlankDeviceFlashingStm32DialogState(QStringLiteral("Initial ports before disconnection: ") +
                                           listText(initialPorts_));
    deviceDetected_ = false;
    emit changed();
    polling_.start([this] { checkForNewDevice(); });
}

// Example: the baseline is COM3 and COM5, with the bridge on COM5. While it stays plugged in,
// polls only log it. Once it is pulled, the list is COM3 alone and becomes the baseline, so COM5
// is new when it returns and is detected.
void BlankDeviceFlashingStm32DialogState::checkForNewDevice() {
    try {
        std::vector<SerialPortInfo> infos;
        const QStringList current = currentPorts(&infos);
        logBlankDeviceFlashingStm32DialogState(QStringLiteral("Current ports: ") +
                                               listText(current));
        for (const SerialPortInfo& port : infos) {
            const std::optional<QString> bridge = bridgeName(port);
            if (!bridge)
                continue;
            const QString name = QString::fromStdString(port.name);
            // Both ids can be dereferenced because bridgeName() gave a name, which it does only
            // when both are set. They are logged in hexadecimal.
            logBlankDeviceFlashingStm32DialogState(
                QStringLiteral("Found %1 device on port: %2 (VID: %3, PID: %4)")
                    .arg(*bridge, name, QString::number(*port.usbVendorId, 16),
                         QString::number(*port.usbProductId, 16)));
            if (!initialPorts_.contains(name)) {
                logBlankDeviceFlashingStm32DialogState(
                    QStringLiteral("This is a new/reconnected device!"));
                polling_.stop();
                onDeviceDetected();
                return;
            }
            logBlankDeviceFlashingStm32DialogState(QStringLiteral(
                "Device was already present in initial scan, waiting for disconnect/reconnect..."));
        }
        bool anyMissing = false;
        for (const QString& name : initialPorts_) {
            if (!current.contains(name)) {
                anyMissing = true;
                logBlankDeviceFlashingStm32DialogState(
                    QStringLiteral("Port ") + name +
                    QStringLiteral(" disappeared - device was disconnected"));
            }
        }
        // The list must also have become shorter. If COM5 goes and an unrelated COM7 appears
        // within one poll, the count stays 2 and the old baseline is kept.
        if (anyMissing && current.size() < initialPorts_.size()) {
            initialPorts_ = current;
            logBlankDeviceFlashingStm32DialogState(
                QStringLiteral("Updated initial ports after disconnect: ") + listText(current));
        }
    } catch (const std::exception& error) {
        // A failed poll leaves the baseline and the timer as they are, so the next poll simply
        // tries again.
        logBlankDeviceFlashingStm32DialogState(QStringLiteral("Error during device polling: ") +
                                               QString::fromUtf8(error.what()));
    }
}

void BlankDeviceFlashingStm32DialogState::onDeviceDetected() {
    deviceDetected_ = true;
    // 2 is shown at once, the next two ticks show 1 and 0, and the third tick finishes.
    countdown_ = 2;
    emit changed();
    countdownTimer_.start([this] { tick(); });
}

void BlankDeviceFlashingStm32DialogState::tick() {
    if (countdown_ > 0) {
        --countdown_;
        emit changed();
        return;
    }
    // The timer is stopped before the signal, and nothing follows it, because a listener may close
    // the dialog that owns this object.
    countdownTimer_.stop();
    emit finished(true);
}

void BlankDeviceFlashingStm32DialogState::cancel() {
    // A detection settles the result: from here on only finished(true) can follow.
    if (deviceDetected_)
        return;
    stop();
    emit finished(false);
}

void BlankDeviceFlashingStm32DialogState::stop() {
    polling_.stop();
    countdownTimer_.stop();
}

}  // namespace vg

#include "moc_blank_device_flashing_stm32_dialog_state.cpp"
