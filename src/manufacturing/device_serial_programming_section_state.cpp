#include "manufacturing/device_serial_programming_section_state.h"

#include <algorithm>

#include "core/debug_log.h"
#include "device/firmware/write_outcome.h"
#include "device/known_serial_number.h"
#include "l10n/app_localizations.h"
#include "manufacturing/kept_serial_notices.h"
#include "manufacturing/port_wording.h"
#include "mfg_services/cp2102_programmer_base.h"
#include "mfg_services/esp32_programmer.h"
#include "mfg_services/serial_number_generator.h"
#include "mfg_services/serial_number_service.h"
#include "mfg_services/serial_record_keeper.h"
#include "mfg_services/usb_programmer_factory.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/run_detached.h"

namespace vg {

namespace {

constexpr const char* kDeviceSerialProgrammingSectionStateComponent = "DeviceSerialProgramming";

void logDeviceSerialProgrammingSectionState(const std::string& line) {
    DebugLog::write(kDeviceSerialProgrammingSectionStateComponent, line);
}

DeviceType cloudType(DeviceType type) {
    switch (type) {
        case DeviceType::plate:
        case DeviceType::groin:
        case DeviceType::nordic:
        case DeviceType::cable:
            return type;
        default:
            return DeviceType::notOurDevice;
    }
}

bool named(const CP2102Device& device) {
    return device.serialNumber && !device.serialNumber->empty();
}

// The same entry of two listings: the same index and number. It keeps the choice across a
// rescan; it says nothing of which device is plugged in there.
bool sameEntry(const CP2102Device& a, const CP2102Device& b) {
    return a.index == b.index && a.number == b.number;
}

// The registry's entries of a record: the colour of a plate, the notes when there are any.
SerialRecordKeeper::Record keeperRecord(std::string serial, DeviceType type,
                                        const std::optional<QString>& color, const QString& notes) {
    return SerialRecordKeeper::recordOf(
        std::move(serial), cloudType(type),
        color ? std::optional<std::string>(color->toStdString()) : std::nullopt,
        notes.toStdString());
}

QString refusedRecordText(const std::string& serial, const std::string& reason) {
    return QString::fromStdString(SerialRecordKeeper::refusedText(serial, reason));
}

// Whether the serial names the type by its prefix; an empty one names none.
bool serialIsOfType(const QString& serial, DeviceType type) {
    return SerialNumberGenerator::typeOfSerial(serial.toStdString()) == type;
}

}  // namespace

struct DeviceSerialProgrammingSectionState::Shared {
    ManufacturingTools tools;
    UsbBridgeScanner& scanner;
    const SerialPortEnumerator& ports;
    SerialNumberService& serials;
    SerialRecordKeeper& records;
    std::shared_ptr<CP2102ProgrammerBase> bridge;
    std::shared_ptr<ESP32Programmer> esp32;
};

DeviceSerialProgrammingSectionState::DeviceSerialProgrammingSectionState(Services services,
                                                                         QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      shared_(std::make_shared<Shared>(Shared{services_.tools, services_.scanner, services_.ports,
                                              services_.serials, services_.records, nullptr,
                                              nullptr})) {
    services_.serials.userEmail = services_.userEmail;
    // A record made or lost by another screen changes the red box.
    connect(&services_.records, &SerialRecordKeeper::changed, this,
            &DeviceSerialProgrammingSectionState::changed);
}

DeviceSerialProgrammingSectionState::~DeviceSerialProgrammingSectionState() {
    if (shared_->esp32)
        shared_->esp32->dispose();
}

bool DeviceSerialProgrammingSectionState::hasBridgeProgrammer() const {
    return shared_->bridge != nullptr;
}

QDateTime DeviceSerialProgrammingSectionState::now() const {
    return services_.clock.now();
}

QString DeviceSerialProgrammingSectionState::bridgeProductName(DeviceType type) {
    switch (type) {
        case DeviceType::groin:
            return QStringLiteral("Adlox");
        case DeviceType::nordic:
            return QStringLiteral("Harnex");
        case DeviceType::cable:
            return QStringLiteral("Tenvo");
        case DeviceType::plate:
            return QStringLiteral("Stadex");
        default:
            return QStringLiteral("Unknown Device");
    }
}

int DeviceSerialProgrammingSectionState::currentStep() const {
    if (type_ != DeviceType::cable) {
        if (devices_.empty())
            return 1;
        if (!selected_)
            return 2;
    }
    return serial_.isEmpty() ? 3 : 4;
}

bool DeviceSerialProgrammingSectionState::isStepSatisfied(int step) const {
    switch (step) {
        case 1:
            return !devices_.empty();
        case 2:
            return isReady();
        case 3:
            return isReady() && !serial_.isEmpty();
        default:
            return false;
    }
}

std::optional<QString> DeviceSerialProgrammingSectionState::errorMessage() const {
    QStringList lines;
    if (error_)
        lines << *error_;
    // A lost record outlasts scans, other failures, the section and the application: until it
    // is made, the registry may offer that serial for another device. One being asked for the
    // first time has no failure yet.
    // A refused one is not asked for again, and the registry may propose it: it stays named.
    // One of a type the registry cannot take is named among the keeper's notices.
    for (const SerialRecordKeeper::Waiting& lost : services_.records.waiting())
        if (lost.unknownType)
            continue;
        else if (lost.refused)
            lines << refusedRecordText(lost.record.serial, lost.failure);
        // Its answer was lost: the registry may hold it, and the next ask tells.
        else if (lost.mayBeRecorded)
            lines << QString::fromStdString(
                AppLocalizations::of()->serialRecordMayExist(lost.record.serial, lost.failure));
        else if (!lost.failure.empty())
            lines << QStringLiteral("Failed to record serial number %1: %2")
                         .arg(QString::fromStdString(lost.record.serial),
                              QString::fromStdString(lost.failure));
    // Why no serial is made or written may be the last failure too: said once.
    for (const std::string& notice : KeptSerialNotices::lines(services_.records))
        if (!lines.contains(QString::fromStdString(notice)))
            lines << QString::fromStdString(notice);
    // A Tenvo is found on its serial port when programmed: it needs no bridge.
    const QString missing = QString::fromLatin1(noBridgeText);
    if (noBridge_ && type_ != DeviceType::cable && !lines.contains(missing))
        lines << missing;
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(QLatin1Char('\n'));
}

bool DeviceSerialProgrammingSectionState::isReady() const {
    return selected_.has_value() || type_ == DeviceType::cable;
}

bool DeviceSerialProgrammingSectionState::isRename() const {
    return selected_ && named(*selected_) &&
           QString::fromStdString(*selected_->serialNumber) != serial_;
}

void DeviceSerialProgrammingSectionState::set(std::optional<QString>& field,
                                              std::optional<QString> value) {
    field = std::move(value);
    emit changed();
}

void DeviceSerialProgrammingSectionState::setSerialText(const QString& value) {
    serial_ = value;
    emit changed();
}

void DeviceSerialProgrammingSectionState::setProductText(const QString& value) {
    product_ = value.left(126);
    emit changed();
}

void DeviceSerialProgrammingSectionState::setColorVariant(const std::optional<QString>& color) {
    set(color_, color);
}

void DeviceSerialProgrammingSectionState::setAutoIncrement(bool on) {
    autoIncrement_ = on;
    emit changed();
}

QCoro::Task<> DeviceSerialProgrammingSectionState::detectBridge() {
    QPointer<DeviceSerialProgrammingSectionState> self(this);
    std::shared_ptr<Shared> shared = shared_;
    UsbProgrammerFactory factory(shared->tools, shared->scanner);
    const std::optional<std::string> chip = co_await factory.detectChipType();
    if (chip) {
        std::unique_ptr<CP2102ProgrammerBase> bridge = co_await factory.detectAndCreateProgrammer();
        shared->bridge = std::move(bridge);
    }
    if (self && shared->bridge) {
        set(status_,
            QStringLiteral("Detected: ") +
                (*chip == "CP2102" ? QStringLiteral("Silicon Labs CP2102 USB-to-UART Bridge")
                 : *chip == "FTDI FT230X"
                     ? QStringLiteral("FTDI FT230X USB-to-UART Bridge")
                     : QStringLiteral("No supported USB-to-serial chip detected")));
    }
}

QCoro::Task<> DeviceSerialProgrammingSectionState::initializeProgrammer() {
    QPointer<DeviceSerialProgrammingSectionState> self(this);
    std::shared_ptr<Shared> shared = shared_;
    try {
        co_await detectBridge();
        if (!self)
            co_return;
        if (!shared->esp32)
            shared->esp32 = std::make_shared<ESP32Programmer>(shared->tools, shared->ports);
        if (shared->bridge) {
            co_await scanDevices();
        } else {
            lastScanAt_ = services_.clock.now();
            noBridge_ = true;
            emit changed();
        }
    } catch (...) {
        if (self)
            set(error_, QStringLiteral("Failed to initialize programmer: ") +
                            QString::fromStdString(currentFailureText()));
    }
}

QStringList DeviceSerialProgrammingSectionState::lastScanFound() const {
    QStringList found;
    for (const CP2102Device& device : devices_)
        found << QStringLiteral("Device %1: ").arg(device.index + 1) +
                     (named(device) ? QString::fromStdString(*device.serialNumber)
                                    : QStringLiteral("Unnamed"));
    return found;
}

QCoro::Task<> DeviceSerialProgrammingSectionState::loadRecentSerialNumbers() {
    QPointer<DeviceSerialProgrammingSectionState> self(this);
    SerialNumberService& serials = services_.serials;
    const DeviceType type = cloudType(type_);
    try {
        std::vector<SerialNumberForCloud> rows = co_await serials.getRecentSerialNumbers(type, 5);
        // Rows of a type no longer chosen are not shown under the new one.
        if (self && cloudType(self->type_) == type) {
            recent_ = std::move(rows);
            emit changed();
        }
    } catch (...) {
        logDeviceSerialProgrammingSectionState("Failed to load recent serial numbers: " +
                                               currentFailureText());
    }
}

QCoro::Task<> DeviceSerialProgrammingSectionState::scanDevices() {
    std::shared_ptr<Shared> shared = shared_;
    if (scanning_)
        co_return;
    QPointer<DeviceSerialProgrammingSectionState> self(this);
    scanning_ = true;
    error_.reset();
    status_ = QStringLiteral("Scanning for CP2102 devices...");
    emit changed();
    std::vector<CP2102Device> found;
    std::optional<std::string> failure;
    try {
        if (!shared->bridge)
            co_await detectBridge();
        if (shared->bridge) {
            std::shared_ptr<CP2102ProgrammerBase> bridge = shared->bridge;
            found = co_await bridge->listDevices();
        }
    } catch (...) {
        failure = currentFailureText();
    }
    if (!self)
        co_return;
    scanning_ = false;
    lastScanAt_ = services_.clock.now();
    if (!shared->bridge && !failure) {
        devices_.clear();
        selected_.reset();
        status_.reset();
        noBridge_ = true;
        afterSelectionChanged();
        co_return;
    }
    if (shared->bridge)
        noBridge_ = false;
    if (failure) {
        error_ = QStringLiteral("Failed to scan devices: ") + QString::fromStdString(*failure);
        status_.reset();
        emit changed();
        co_return;
    }
    std::stable_sort(found.begin(), found.end(), [](const CP2102Device& a, const CP2102Device& b) {
        if (named(a) != named(b))
            return named(a);
        return a.index < b.index;
    });
    devices_ = std::move(found);
    const auto namedCount = std::count_if(devices_.begin(), devices_.end(), named);
    const auto unnamed = static_cast<long>(devices_.size()) - namedCount;
    if (namedCount >= 1 && unnamed >= 1)
        status_ = QStringLiteral("Found %1 device(s): %2 named, %3 unnamed")
                      .arg(devices_.size())
                      .arg(namedCount)
                      .arg(unnamed);
    else if (namedCount == 0)
        status_ = QStringLiteral("Found %1 unnamed device(s)").arg(unnamed);
    else
        status_ = QStringLiteral("Found %1 named device(s)").arg(namedCount);
    if (devices_.empty()) {
        selected_.reset();
    } else if (!selected_) {
        selected_ = devices_.front();
    } else {
        const auto same =
            std::find_if(devices_.begin(), devices_.end(),
                         [this](const CP2102Device& d) { return sameEntry(d, *selected_); });
        selected_ = same != devices_.end() ? *same : devices_.front();
    }
    afterSelectionChanged();
}

QCoro::Task<> DeviceSerialProgrammingSectionState::generateNextSerialNumber() {
    // No serial form exists for a device that is not ours: asking the registry would only fail
    // with a word about the internet connection.
    if (type_ == DeviceType::notOurDevice)
        co_return;
    QPointer<DeviceSerialProgrammingSectionState> self(this);
    SerialNumberService& serials = services_.serials;
    const DeviceType type = type_;
    // The registry proposes its next serial from its records: asked before every serial in a
    // device is recorded, it would propose one of those again.
    const bool allRecorded = co_await services_.records.recordWaiting();
    if (!self)
        co_return;
    if (const std::optional<std::string> why =
            KeptSerialNotices::whyNoSerialIsWritten(services_.records)) {
        failGeneration(QString::fromStdString(*why));
        co_return;
    }
    if (!allRecorded) {
        failGeneration(QString::fromLatin1(noSerialWhileUnrecordedText));
        co_return;
    }
    std::shared_ptr<CP2102ProgrammerBase> bridge = shared_->bridge;
    const auto accepts = [bridge, type](const std::string& serial) {
        if (type == DeviceType::cable || type == DeviceType::bleHub)
            return ESP32Programmer::validateSerialNumber(serial);
        return !bridge || bridge->validateSerialNumber(serial, type);
    };
    // The form the connected bridge takes: a CP210x plate gets PLATE-R5B1-…, not PL-R07-….
    const std::optional<std::string> revision =
        bridge ? SerialNumberGenerator::revisionAcceptedBy(type, accepts) : std::nullopt;
    std::string next;
    std::optional<std::string> failure;
    try {
        next = co_await serials.getNextSerialNumber(type, revision);
    } catch (...) {
        failure = currentFailureText();
    }
    if (failure)
        logDeviceSerialProgrammingSectionState("Failed to get next serial from service: " +
                                               *failure);
    // An answer for a type no longer chosen is not this one's serial.
    if (!self || self->type_ != type)
        co_return;
    if (failure) {
        failGeneration(
            QStringLiteral("Failed to generate serial number. Please check your "
                           "internet connection and try again."));
        co_return;
    }
    // A serial in a device whose record the registry refused is not in its records.
    if (services_.records.isWaiting(next)) {
        failGeneration(QStringLiteral("The generated serial number %1 is already in a device "
                                      "without a record, so it was not used. Enter a serial "
                                      "number by hand.")
                           .arg(QString::fromStdString(next)));
        co_return;
    }
    if (!accepts(next)) {
        failGeneration(QStringLiteral("The generated serial number %1 is not one this device's "
                                      "USB bridge accepts, so it was not used.")
                           .arg(QString::fromStdString(next)));
        co_return;
    }
    serial_ = QString::fromStdString(next);
    // Only its own failure ends with a serial made: a failed scan or record still stands.
    if (error_ && error_ == generationError_)
        error_.reset();
    generationError_.reset();
    emit changed();
}

void DeviceSerialProgrammingSectionState::failGeneration(QString why) {
    generationError_ = std::move(why);
    set(error_, generationError_);
}

void DeviceSerialProgrammingSectionState::onDeviceTypeChanged(DeviceType type) {
    const bool otherType = type != type_;
    type_ = type;
    product_ = typeProductText();
    if (type != DeviceType::plate)
        color_.reset();
    // A serial of another type would be written into this device: it goes, and so do the
    // other type's recent serials. One of this type (typed, or the device's own) stays.
    if (!serialIsOfType(serial_, type))
        serial_.clear();
    if (otherType)
        recent_.clear();
    emit changed();
    proposeSerialIfEmpty();
    runDetached(loadRecentSerialNumbers(), kDeviceSerialProgrammingSectionStateComponent,
                "Loading recent serial numbers");
}

void DeviceSerialProgrammingSectionState::proposeSerialIfEmpty() {
    // A device that is not ours has no serial form to make one in.
    if (serial_.isEmpty() && type_ != DeviceType::notOurDevice)
        runDetached(generateNextSerialNumber(), kDeviceSerialProgrammingSectionStateComponent,
                    "Generating a serial number");
}

QString DeviceSerialProgrammingSectionState::typeProductText() const {
    return hasBridgeProgrammer() ? bridgeProductName(type_) : QString();
}

void DeviceSerialProgrammingSectionState::afterSelectionChanged() {
    // The serial in the field is its owner's own: written into another device, two devices
    // would carry it. It stays only while the chosen device is known to be the owner, by the
    // same known serial; a device plugged in the owner's place after a rescan is listed in
    // that place too. Otherwise it gives way to a new serial of the type, and a product text
    // taken from the owner to the type's; what the operator typed over either stays.
    const bool leftOwner =
        serialOwner_ && !(selected_ && isSameSerialNumber(selected_->serialNumber.value_or(""),
                                                          serialOwner_->serial));
    if (leftOwner) {
        if (serial_.toStdString() == serialOwner_->serial)
            serial_.clear();
        if (serialOwner_->product && product_ == *serialOwner_->product)
            product_ = typeProductText();
        serialOwner_.reset();
    }
    emit changed();
    if (leftOwner)
        proposeSerialIfEmpty();
}

void DeviceSerialProgrammingSectionState::selectDevice(const CP2102Device& device) {
    selected_ = device;
    bool otherType = false;
    if (named(device)) {
        product_ = QString::fromStdString(device.friendlyName);
        serialOwner_ = SerialOwner{*device.serialNumber, product_};
        serial_ = QString::fromStdString(*device.serialNumber);
        // The device's serial names its type, in either form.
        const std::optional<DeviceType> ofSerial =
            SerialNumberGenerator::typeOfSerial(serial_.toUpper().toStdString());
        if (ofSerial && *ofSerial != type_) {
            type_ = *ofSerial;
            otherType = true;
            recent_.clear();
            if (type_ != DeviceType::plate)
                color_.reset();
        }
    }
    afterSelectionChanged();
    if (otherType)
        runDetached(loadRecentSerialNumbers(), kDeviceSerialProgrammingSectionStateComponent,
                    "Loading recent serial numbers");
}

QCoro::Task<> DeviceSerialProgrammingSectionState::recordAfterSuccess(
    QPointer<DeviceSerialProgrammingSectionState> state, std::shared_ptr<Shared> shared,
    std::optional<QString> status, SerialRecord serial) {
    // Recorded whether or not the section is still shown. A record that could not be made is
    // kept by the keeper, shown in the red box and made before the next serial is.
    SerialRecordKeeper::Record record =
        keeperRecord(serial.serial, serial.type, serial.color, serial.notes);
    const SerialRecordKeeper::Result recorded =
        co_await shared->records.recordWritten(std::move(record));
    if (!state)
        co_return;
    state->status_ = status;
    // A refusal is the registry's answer, not a lost record: it is said once, beside an
    // unconfirmed write's warning; one kept by the keeper is named by the red box already.
    if (recorded.outcome == SerialRecordKeeper::Outcome::refused &&
        !shared->records.isWaiting(serial.serial)) {
        const QString refusal = refusedRecordText(serial.serial, recorded.failure);
        state->error_ = state->error_ ? *state->error_ + QLatin1Char('\n') + refusal : refusal;
    }
    emit state->changed();
    // Without the record the generator would offer the number just programmed; after a write
    // that nothing confirmed the operator deals with this device first, and a new number would
    // take the warning away.
    if (state->autoIncrement_ && status &&
        recorded.outcome == SerialRecordKeeper::Outcome::recorded)
        runDetached(state->generateNextSerialNumber(),
                    kDeviceSerialProgrammingSectionStateComponent, "Generating a serial number");
    runDetached(state->loadRecentSerialNumbers(), kDeviceSerialProgrammingSectionStateComponent,
                "Loading recent serial numbers");
}

QCoro::Task<> DeviceSerialProgrammingSectionState::programDevice(
    QPointer<DeviceSerialProgrammingSectionState> state) {
    if (!state || state->programming_)
        co_return;
    const std::string serial = state->serial_.trimmed().toStdString();
    QString product = state->product_.trimmed();
    const DeviceType type = state->type_;
    if (type == DeviceType::plate && !state->color_) {
        state->set(state->error_, QStringLiteral("Please select a color variant for Stadex"));
        co_return;
    }
    if (type == DeviceType::cable) {
        co_await programTenvo(state, serial);
        co_return;
    }
    std::shared_ptr<Shared> shared = state->shared_;
    if (!shared->bridge || !state->selected_)
        co_return;
    if (!shared->bridge->validateSerialNumber(serial, type)) {
        state->set(
            state->error_,
            QStringLiteral("Invalid serial number format. Expected: PREFIX-REVISION-MMYY-####"));
        co_return;
    }
    if (std::optional<QString> refusal = state->waitingSerialRefusal(serial)) {
        state->set(state->error_, std::move(refusal));
        co_return;
    }
    state->programming_ = true;
    state->error_.reset();
    state->set(state->status_, QStringLiteral("Programming device..."));
    if (product.isEmpty())
        product = bridgeProductName(type);
    const CP2102Device selected = *state->selected_;
    const std::optional<QString> color = state->color_;
    const QString notes = state->notes_;
    Clock& clock = state->services_.clock;
    std::optional<std::string> failure;
    bool programmed = false;
    bool replaced = false;
    try {
        // The write goes to whatever bridge is at the listed index now. One swapped in since
        // the scan would get what was meant for the listed device: its own serial, or a new
        // one recorded for it.
        replaced = !co_await selectedIsStillThere(shared, selected);
        if (!replaced && state) {
            std::shared_ptr<CP2102ProgrammerBase> bridge = shared->bridge;
            CP2102Config config{serial, product.toStdString(), type};
            programmed = co_await bridge->programDevice(selected.index, config);
        }
    } catch (...) {
        failure = currentFailureText();
    }
    if (!programmed) {
        if (state) {
            state->programming_ = false;
            state->error_ =
                replaced ? QStringLiteral(
                               "Not programmed: Device %1 is no longer %2; another "
                               "device may be in its place. Scan for Devices again.")
                               .arg(selected.index + 1)
                               .arg(named(selected) ? QString::fromStdString(*selected.serialNumber)
                                                    : QStringLiteral("the unnamed device listed"))
                         : QStringLiteral("Failed to program device: ") +
                               (failure ? QString::fromStdString(*failure)
                                        : QStringLiteral("Exception: Failed to program device"));
            state->set(state->status_, std::nullopt);
        }
        co_return;
    }
    if (state) {
        state->programming_ = false;
        // The serial is the programmed device's own now, as a named device's is once chosen.
        const std::optional<QString> ownerProduct =
            state->serialOwner_ ? state->serialOwner_->product : std::nullopt;
        state->serialOwner_ = SerialOwner{serial, ownerProduct};
        state->set(state->status_, QStringLiteral("Device programmed successfully!"));
    }
    std::optional<QString> status = QStringLiteral("Device programmed successfully!");
    SerialRecord written{serial, type, color, notes};
    co_await recordAfterSuccess(state, shared, std::move(status), std::move(written));
    // The list shows the new name once the bridge has re-enumerated.
    if (state) {
        QPointer<DeviceSerialProgrammingSectionState> later = state;
        clock.callAfter(rescanDelay, state, [later] {
            if (later)
                runDetached(later->scanDevices(), kDeviceSerialProgrammingSectionStateComponent,
                            "Scanning devices");
        });
    }
}

QCoro::Task<bool> DeviceSerialProgrammingSectionState::selectedIsStillThere(
    std::shared_ptr<Shared> shared, CP2102Device selected) {
    std::shared_ptr<CP2102ProgrammerBase> bridge = shared->bridge;
    const std::vector<CP2102Device> now = co_await bridge->listDevices();
    co_return std::any_of(now.begin(), now.end(), [&](const CP2102Device& device) {
        return device.index == selected.index &&
               listingStillHolds(selected.serialNumber.value_or(""),
                                 device.serialNumber.value_or(""));
    });
}

std::optional<QString> DeviceSerialProgrammingSectionState::waitingSerialRefusal(
    const std::string& serial) const {
    // A serial written now could not be kept until its record is made.
    if (const std::optional<std::string> why =
            KeptSerialNotices::whyNoSerialIsWritten(services_.records))
        return QString::fromStdString(*why);
    if (!services_.records.isWaiting(serial))
        return std::nullopt;
    // Written again into the device that carries it, the serial stays that device's own; a
    // Tenvo cannot be told from another one.
    const bool ownDevice = type_ != DeviceType::cable && selected_ &&
                           isSameSerialNumber(selected_->serialNumber.value_or(""), serial);
    if (ownDevice)
        return std::nullopt;
    return QStringLiteral(
               "Not programmed: serial number %1 is already in another device and waits for its "
               "record. Use a new serial number once it is recorded.")
        .arg(QString::fromStdString(serial));
}

QCoro::Task<> DeviceSerialProgrammingSectionState::programTenvo(
    QPointer<DeviceSerialProgrammingSectionState> state, std::string serial) {
    std::shared_ptr<Shared> shared = state->shared_;
    if (!shared->esp32) {
        try {
            auto esp32 = std::make_shared<ESP32Programmer>(shared->tools, shared->ports);
            co_await esp32->initialize();
            shared->esp32 = esp32;
        } catch (...) {
            if (state)
                state->set(state->error_,
                           QStringLiteral("Failed to initialize ESP32 programmer: ") +
                               QString::fromStdString(currentFailureText()));
            co_return;
        }
        if (!state)
            co_return;
    }
    if (!ESP32Programmer::validateSerialNumber(serial)) {
        state->set(
            state->error_,
            QStringLiteral("Invalid Tenvo serial number format. Expected: CABLE-RxBx-MMYY-####"));
        co_return;
    }
    if (std::optional<QString> refusal = state->waitingSerialRefusal(serial)) {
        state->set(state->error_, std::move(refusal));
        co_return;
    }
    state->programming_ = true;
    state->error_.reset();
    state->set(state->status_,
               QStringLiteral("Detecting %1 for Tenvo...").arg(PortWording::ports()));
    const std::optional<QString> color = state->color_;
    const QString notes = state->notes_;
    auto choosePort = state->services_.choosePort;
    std::optional<std::string> failure;
    bool cancelled = false;
    NvsFlashOutcome outcome;
    try {
        std::shared_ptr<ESP32Programmer> esp32 = shared->esp32;
        const std::vector<std::string> ports = co_await esp32->listSerialPorts();
        if (ports.empty())
            throw Failure(QStringLiteral("No %1 found. Please connect Tenvo via USB.")
                              .arg(PortWording::ports())
                              .toStdString());
        std::optional<QString> port;
        if (ports.size() == 1) {
            port = QString::fromStdString(ports.front());
        } else {
            QStringList names;
            for (const std::string& name : ports)
                names << QString::fromStdString(name);
            if (choosePort)
                port = co_await choosePort(names);
        }
        if (!port) {
            cancelled = true;
        } else {
            if (state)
                state->set(state->status_,
                           QStringLiteral("Programming Tenvo on ") + *port + QStringLiteral("..."));
            std::string portName = port->toStdString();
            ESP32FlashPython::StatusCallback noStatus;
            outcome = co_await esp32->flashSerialNumberToNvs(std::move(portName), serial,
                                                             std::move(noStatus));
        }
    } catch (...) {
        failure = currentFailureText();
    }
    if (cancelled || failure) {
        if (state) {
            state->programming_ = false;
            if (failure)
                state->error_ =
                    QStringLiteral("Failed to program Tenvo: ") + QString::fromStdString(*failure);
            state->set(state->status_, std::nullopt);
        }
        co_return;
    }
    // The serial is in the device either way and is recorded; only a confirmed write is
    // reported as a success, an unconfirmed one says so and why in the red box.
    std::optional<QString> success = QStringLiteral("Tenvo programmed successfully!");
    std::optional<QString> notVerified;
    if (outcome.notVerified) {
        success.reset();
        notVerified = QString::fromStdString(
            WriteOutcome::notVerifiedText("Tenvo programmed", *outcome.notVerified));
    }
    if (state) {
        state->programming_ = false;
        state->error_ = notVerified;
        state->set(state->status_, success);
    }
    SerialRecord written{serial, DeviceType::cable, color, notes};
    co_await recordAfterSuccess(state, shared, success, std::move(written));
}

}  // namespace vg

#include "moc_device_serial_programming_section_state.cpp"
