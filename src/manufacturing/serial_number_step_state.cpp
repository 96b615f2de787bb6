/*
 * Puts a serial number into a connected device and gets it recorded in the registry. The step
 * object holds what the screen shows and emits changed() as that changes, while Shared holds what
 * a programming needs once the screen is gone. Starting the step detects the bridge, lists the
 * ports and loads recent serials; generating has the record keeper deal with waiting records
 * before the registry is asked for a proposal. Programming checks the input, writes through the
 * USB bridge or the ESP32, hands the serial to the keeper and only then reports the outcome to the
 * workflow. After a wait, the step's own members are touched only once a QPointer shows that it
 * still exists.
 */
#include "manufacturing/serial_number_step_state.h"

#include <algorithm>

#include "core/debug_log.h"
#include "device/firmware/write_outcome.h"
#include "device/serial_port_enumerator.h"
#include "manufacturing/port_wording.h"
#include "mfg_services/cp2102_programmer_base.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "mfg_services/esp32_programmer.h"
#include "mfg_services/serial_number_generator.h"
#include "mfg_services/serial_number_service.h"
#include "mfg_services/serial_record_keeper.h"
#include "mfg_services/usb_programmer_factory.h"
#include "platform/clock.h"
#include "platform/dialog_host.h"
#include "platform/failure.h"
#include "platform/run_detached.h"

namespace vg {

namespace {

constexpr const char* kSerialNumberStepStateComponent = "SerialNumberStep";

void logSerialNumberStepState(const std::string& line) {
    DebugLog::write(kSerialNumberStepStateComponent, line);
}

// The product name written to the bridge beside the serial. The default branch gives every other
// type a name, so the result is never empty and programBridge may dereference it unchecked.
std::optional<std::string> bridgeProductName(DeviceType type) {
    switch (type) {
        case DeviceType::groin:
            return "Adlox";
        case DeviceType::nordic:
            return "Harnex";
        default:
            return "Stadex";
    }
}

// Decides the route of a type: true goes to the ESP32 programmer, false to the USB bridge.
// Checking a proposal, following the bridge's form and programming all ask here, so a type added
// to this line changes route in all of them together.
bool usesEsp32(DeviceType type) {
    return type == DeviceType::cable || type == DeviceType::bleHub;
}

// The type a bridge programmer is given: groin, nordic and cable as they are, the rest as plate.
DeviceType bridgeType(DeviceType type) {
    // Validation and the write must be given the same mapped type, or a serial could be checked
    // under one type and written under another. For example, groin stays groin, while a type not
    // named here becomes plate.
    return type == DeviceType::groin || type == DeviceType::nordic || type == DeviceType::cable
               ? type
               : DeviceType::plate;
}

// Why the serial must not be written into a device of `type`; none when it may. A serial
// names its device type, and a device keeps the serial it is given: the ESP32 check alone
// would take a Tenvo serial for a wireless module.
std::optional<std::string> serialOfAnotherTypeText(const std::string& serial,
                                                   const std::optional<DeviceType>& type) {
    // Refusing a missing type here is what lets programSerialNumber dereference its type further
    // down.
    if (!type)
        return "Choose the device type before programming a serial number";
    // Both sides are optionals: a serial that names no type gives an empty one, which cannot equal
    // the chosen type, so it is refused as well.
    const std::optional<DeviceType> named = SerialNumberGenerator::typeOfSerial(serial);
    if (named == type)
        return std::nullopt;
    const std::string chosen = displayName(*type);
    // Answered before the general text, which would advise generating a serial for a type that
    // gets none.
    if (*type == DeviceType::notOurDevice)
        return "Serial number " + serial + " was not written: a device that is not ours " +
               "gets no serial number.";
    const std::string owner =
        named ? "is for " + displayName(*named) + " devices" : "names no device type";
    return "Serial number " + serial + " " + owner + ", not for " + chosen +
           ": it was not written. Generate or enter a serial number for " + chosen + ".";
}

// The serials in devices whose record the registry refused: each stays out of the registry,
// which may propose it again.
std::string refusedRecordsText(const SerialRecordKeeper& records) {
    // One line per refused serial, with no newline at the end. The result is empty when nothing
    // was refused, and callers use that as their test.
    std::string text;
    for (const SerialRecordKeeper::Waiting& lost : records.waiting())
        if (lost.refused)
            text += (text.empty() ? "" : "\n") +
                    SerialRecordKeeper::refusedText(lost.record.serial, lost.failure);
    return text;
}

// The serials in devices that wait for their record, and why no new serial is proposed.
std::string waitingRecordsText(const SerialRecordKeeper& records) {
    std::string text;
    // The keeper's waiting list holds refused entries too. They are skipped here and added by
    // refusedRecordsText below, so that no entry is described twice.
    for (const SerialRecordKeeper::Waiting& lost : records.waiting())
        if (!lost.refused)
            text +=
                "Serial number " + lost.record.serial + " is in a device but not recorded: " +
                (lost.failure.empty() ? std::string("its record is being made") : lost.failure) +
                "\n";
    if (const std::string refused = refusedRecordsText(records); !refused.empty())
        text += refused + "\n";
    return text + SerialRecordKeeper::noSerialWhileUnrecordedText;
}

// Until the registry has the record of the ticket's serial or has refused it for good, what a
// later attempt gives goes to the workflow's attempt for that serial. The connection ends with
// the workflow or the keeper.
void followRecord(SerialRecordKeeper& records, DeviceManufacturingWorkflowProvider& workflow,
                  const DeviceManufacturingWorkflowProvider::AttemptTicket& ticket,
                  const std::optional<std::string>& notVerified) {
    // The handler has to disconnect itself, but its handle exists only after connect() returns.
    // The lambda therefore captures a shared pointer to a handle that is filled in afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(&records, &SerialRecordKeeper::recordEnded, &workflow,
                         [&records, &workflow, ticket, notVerified, connection](
                             const std::string& serial, const SerialRecordKeeper::Result& result) {
                             // The signal is emitted for the keeper's other serials too, so each
                             // follower picks out its own.
                             if (serial != ticket.serial)
                                 return;
                             // An outcome that is neither recorded nor refused tells the workflow
                             // nothing new; the serial goes on waiting for a later attempt.
                             if (result.outcome == SerialRecordKeeper::Outcome::recorded)
                                 workflow.setSerialNumberRecordedLater(ticket, notVerified);
                             else if (result.outcome == SerialRecordKeeper::Outcome::refused)
                                 workflow.setSerialNumberRecordRefusedLater(ticket, result.failure);
                             // The keeper is asked, rather than the outcome, because it can hold a
                             // refused serial as well. While it holds this one, the connection
                             // stays and later results still reach the workflow.
                             if (!records.isWaiting(serial))
                                 QObject::disconnect(*connection);
                         });
}

}  // namespace

// The coroutines keep this alive through a shared_ptr, but most members are plain references, so
// those services must outlive a programming in progress. The workflow is a QPointer because it may
// go first, and it is tested before use. Both programmers start out null and are made when first
// needed.
struct SerialNumberStepState::Shared {
    ManufacturingTools tools;
    UsbBridgeScanner& scanner;
    const SerialPortEnumerator& ports;
    SerialNumberService& serials;
    SerialRecordKeeper& records;
    DialogHost& dialogs;
    QPointer<DeviceManufacturingWorkflowProvider> workflow;
    std::shared_ptr<CP2102ProgrammerBase> bridge;
    std::shared_ptr<ESP32Programmer> esp32;
};

// The services are moved into services_ first and shared_ is then built from that member, not from
// the emptied parameter. This relies on services_ being declared before shared_ in the class.
SerialNumberStepState::SerialNumberStepState(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      shared_(std::make_shared<Shared>(
          Shared{services_.tools, services_.scanner, services_.ports, services_.serials,
                 services_.records, services_.dialogs, &services_.workflow, nullptr, nullptr})) {
    // The screen is built anew each time the step is shown: it starts from what the workflow
    // already holds, so a serial chosen before Next (or a sidebar jump) is still the one that
    // Program Device & Save writes.
    const DeviceManufacturingWorkflowProvider& workflow = services_.workflow;
    serialText_ = QString::fromStdString(workflow.serialNumber().value_or(std::string()));
    if (workflow.selectedColor())
        color_ = QString::fromStdString(*workflow.selectedColor());
}

// A running programming may still hold Shared, so letting go of it here would not necessarily end
// the ESP32 programmer; dispose() is called explicitly for that reason. The pointer is null if no
// programmer was made yet.
SerialNumberStepState::~SerialNumberStepState() {
    if (shared_->esp32)
        shared_->esp32->dispose();
}

std::optional<DeviceType> SerialNumberStepState::deviceType() const {
    return services_.workflow.deviceType();
}

QDateTime SerialNumberStepState::now() const {
    return services_.clock.now();
}

std::vector<SerialNumberForCloud> SerialNumberStepState::filterSerialNumbers(
    const std::vector<SerialNumberForCloud>& rows, const QString& search) {
    std::vector<SerialNumberForCloud> shown;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(shown),
                 [&](const SerialNumberForCloud& row) { return matchesSerialSearch(row, search); });
    return shown;
}

bool SerialNumberStepState::matchesSerialSearch(const SerialNumberForCloud& row,
                                                const QString& search) {
    // The search text is lowercased but not trimmed, so a space in it has to match a space in the
    // field.
    const QString wanted = search.toLower();
    if (wanted.isEmpty())
        return true;
    // A match in one of the three fields is enough. The list holds pointers, so the strings are
    // not copied for each row.
    for (const std::string* field : {&row.serialNumber, &row.userEmail, &row.pcName})
        if (QString::fromStdString(*field).toLower().contains(wanted))
            return true;
    return false;
}

QString SerialNumberStepState::shownName(const std::optional<DeviceType>& type) {
    return type ? QString::fromStdString(displayName(*type)) : QStringLiteral("Not selected");
}

// Shows the largest unit that fits, rounded down by integer division: 7500 seconds give "2h ago"
// and 90000 give "1d ago".
QString SerialNumberStepState::timeAgo(const QString& timestamp, const QDateTime& now) {
    const QDateTime then = QDateTime::fromString(timestamp, Qt::ISODateWithMs);
    if (!then.isValid())
        return {};
    const qint64 seconds = then.secsTo(now);
    // The tests must run from the largest unit to the smallest, since a span of days would also
    // pass the hour and minute tests. At 86399 seconds the day test fails and the result is "23h
    // ago".
    if (seconds >= 86400)
        return QString::number(seconds / 86400) + QStringLiteral("d ago");
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    if (seconds >= 60)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    // Reached below 60 seconds, and also for a time stamp later than now, whose difference is
    // negative.
    return QStringLiteral("Just now");
}

// The port is not checked against the list. A name that is not in it lasts until the next
// successful scan, which drops it.
void SerialNumberStepState::choosePort(const std::optional<QString>& port) {
    selectedPort_ = port;
    emit changed();
}

void SerialNumberStepState::setSerialText(const QString& text) {
    // One serial everywhere: what is written, recorded and compared is the trimmed text.
    serialText_ = text.trimmed();
    // The workflow is updated before changed() is emitted, so a listener that reads both finds the
    // same serial. An emptied field is passed on as an empty string.
    services_.workflow.setSerialNumber(serialText_.toStdString());
    emit changed();
}

void SerialNumberStepState::setColor(const std::optional<QString>& color) {
    color_ = color;
    services_.workflow.setSelectedColor(color ? std::optional<std::string>(color->toStdString())
                                              : std::nullopt);
    emit changed();
}

// The tick only decides which form of serial the generator asks for; programming does not read it.
// A bridge detected later may set it again through followBridgeForm.
void SerialNumberStepState::setPcbVersion2(bool ticked) {
    pcbVersion2_ = ticked;
    emit changed();
}

// None of the three tasks waits for another, so the ports and the recent serials can appear while
// bridge detection is still running.
void SerialNumberStepState::start() {
    runDetached(initializeServices(), "SerialNumberStep", "Initialising services");
    runDetached(scanPorts(), "SerialNumberStep", "Scanning ports");
    runDetached(loadRecentSerialNumbers(), "SerialNumberStep", "Loading recent serial numbers");
}

QCoro::Task<> SerialNumberStepState::initializeServices() {
    // Holding Shared lets the detected bridge be stored even if the step is destroyed during the
    // wait, when a running programming may still use it.
    std::shared_ptr<Shared> shared = shared_;
    shared->serials.userEmail = services_.userEmail;
    QPointer<SerialNumberStepState> self(this);
    UsbProgrammerFactory factory(shared->tools, shared->scanner);
    std::unique_ptr<CP2102ProgrammerBase> bridge = co_await factory.detectAndCreateProgrammer();
    shared->bridge = std::move(bridge);
    // "Auto Generate" proposes the form the connected bridge takes.
    if (self)
        followBridgeForm();
    // A programming begun during detection may already have made the ESP32 programmer, and that
    // one must not be replaced.
    if (!shared->esp32)
        shared->esp32 = std::make_shared<ESP32Programmer>(shared->tools, shared->ports);
}

// Nothing in here is awaited, so the step cannot go away through a suspension and its members are
// used without a QPointer check.
QCoro::Task<> SerialNumberStepState::scanPorts() {
    scanning_ = true;
    emit changed();
    try {
        // The names are gathered apart from ports_, so a listing that throws leaves the earlier
        // ports and the selection as they were.
        QStringList names;
        // Only a port behind a USB bridge can be a device: never the computer's own ttyS0.
        for (const SerialPortInfo& port : services_.ports.listPorts())
            if (port.usbVendorId)
                names << QString::fromStdString(port.name);
        // Plain text order: COM10 before COM3.
        std::sort(names.begin(), names.end());
        ports_ = names;
        // A chosen port that is still present is kept. If it has gone, the first name in the
        // sorted list takes its place, or nothing when the list is empty.
        if (selectedPort_ && !ports_.contains(*selectedPort_))
            selectedPort_.reset();
        if (!selectedPort_ && !ports_.isEmpty())
            selectedPort_ = ports_.front();
    } catch (...) {
        logSerialNumberStepState("Port scan failed: " + currentFailureText());
    }
    scanning_ = false;
    // Also reached after a failed scan: the time says when the scan ended, not that it succeeded.
    lastScanAt_ = services_.clock.now();
    emit changed();
    co_return;
}

QCoro::Task<> SerialNumberStepState::loadRecentSerialNumbers() {
    const std::optional<DeviceType> type = deviceType();
    if (!type)
        co_return;
    QPointer<SerialNumberStepState> self(this);
    loadingRecent_ = true;
    emit changed();
    std::vector<SerialNumberForCloud> rows;
    std::optional<std::string> failure;
    try {
        rows = co_await services_.serials.getRecentSerialNumbers(*type, 3);
    } catch (...) {
        // Only noted here. Reporting it touches the step's members, which has to wait for the
        // check that the step still exists.
        failure = currentFailureText();
    }
    if (!self)
        co_return;
    if (failure) {
        logSerialNumberStepState("Failed to load recent serial numbers: " + *failure);
        services_.workflow.setError(
            "Warning: Could not load recent serial numbers from cloud.\nError: " + *failure);
    } else {
        // Only a successful load replaces the rows; after a failure the earlier ones stay on show
        // beside the warning.
        recent_ = std::move(rows);
    }
    loadingRecent_ = false;
    emit changed();
}

QCoro::Task<> SerialNumberStepState::generateNextSerialNumber() {
    const std::optional<DeviceType> type = deviceType();
    if (!type)
        co_return;
    QPointer<SerialNumberStepState> self(this);
    // Only a plate has a colour, so one left from an earlier choice is cleared both here and in
    // the workflow.
    if (*type != DeviceType::plate) {
        color_.reset();
        services_.workflow.setSelectedColor(std::nullopt);
    }
    // The registry proposes its next serial from its records: asked before every serial in a
    // device is recorded, it would propose one of those again.
    const bool allRecorded = co_await services_.records.recordWaiting();
    if (!self)
        co_return;
    if (!allRecorded) {
        services_.workflow.setError(waitingRecordsText(services_.records));
        co_return;
    }
    // With the box ticked no revision is passed, which asks for the new form; unticked, the type's
    // legacy revision is passed.
    const std::optional<std::string> revision =
        pcbVersion2_ ? std::nullopt : SerialNumberGenerator::legacyRevision(*type);
    std::string next;
    std::optional<std::string> failure;
    try {
        next = co_await services_.serials.getNextSerialNumber(*type, revision);
    } catch (...) {
        failure = currentFailureText();
    }
    if (!self)
        co_return;
    if (failure) {
        logSerialNumberStepState("Cloud serial number fetch failed: " + *failure);
        services_.workflow.setError(
            "ERROR: Cannot auto-generate serial number - cloud service unavailable.\n\nThis "
            "prevents duplicate serial numbers. Please:\n1. Check your internet connection\n2. "
            "Ensure cloud functions are deployed\n3. Or manually enter a serial number\n\nError: " +
            *failure);
        co_return;
    }
    // A serial in a device whose record the registry refused is not in its records.
    if (services_.records.isWaiting(next)) {
        const std::string refused = refusedRecordsText(services_.records);
        services_.workflow.setError((refused.empty() ? "" : refused + "\n") +
                                    "The generated serial number " + next +
                                    " is already in a device without a record, so it was not "
                                    "used. Enter a serial number by hand.");
        co_return;
    }
    // The proposal reaches the field only after the device's own check, so a refused one leaves
    // the field and the workflow's serial unchanged.
    if (!acceptedByDevice(next, *type)) {
        services_.workflow.setError(refusedSerialText(next, *type));
        co_return;
    }
    setSerialText(QString::fromStdString(next));
    // A refused record holds back no proposal, but it is said while it is kept.
    const std::string refused = refusedRecordsText(services_.records);
    // With nothing refused this passes an empty optional, which clears the error left by an
    // earlier attempt.
    services_.workflow.setError(refused.empty() ? std::nullopt
                                                : std::optional<std::string>(refused));
}

// While no bridge is known there is nothing to ask, so the serial passes for now; programBridge
// checks it again once it has a bridge and before it writes.
bool SerialNumberStepState::acceptedByDevice(const std::string& serial, DeviceType type) const {
    if (usesEsp32(type))
        return ESP32Programmer::validateSerialNumber(serial);
    return !shared_->bridge || shared_->bridge->validateSerialNumber(serial, bridgeType(type));
}

std::string SerialNumberStepState::refusedSerialText(const std::string& serial,
                                                     DeviceType type) const {
    std::string text = "The generated serial number " + serial +
                       " is not one this device's USB bridge accepts, so it was not used.";
    if (!usesEsp32(type) && shared_->bridge) {
        // If no revision is accepted by the bridge, it is taken to want the new form.
        // followBridgeForm reads the result the same way, so the advice agrees with the box it
        // sets.
        const bool newForm =
            !SerialNumberGenerator::revisionAcceptedBy(type, [this, type](const std::string& s) {
                return shared_->bridge->validateSerialNumber(s, bridgeType(type));
            });
        text += newForm ? " Tick \"PCB version 2 (FTDI)\" and generate again."
                        : " Untick \"PCB version 2 (FTDI)\" and generate again.";
    }
    return text;
}

void SerialNumberStepState::followBridgeForm() {
    const std::optional<DeviceType> type = deviceType();
    // Without a bridge or a type, or for a type that gets no bridge serial, the box keeps its
    // present state.
    if (!shared_->bridge || !type || usesEsp32(*type) || *type == DeviceType::notOurDevice)
        return;
    const DeviceType passed = bridgeType(*type);
    std::shared_ptr<CP2102ProgrammerBase> bridge = shared_->bridge;
    pcbVersion2_ = !SerialNumberGenerator::revisionAcceptedBy(
        *type,
        [bridge, passed](const std::string& s) { return bridge->validateSerialNumber(s, passed); });
    emit changed();
}

// Static, with a QPointer in place of this, because the coroutine may go on after the step is
// destroyed. State is tested again after each wait before it is used.
QCoro::Task<> SerialNumberStepState::programSerialNumber(QPointer<SerialNumberStepState> state) {
    // The flag also turns away a second press while a programming is running.
    if (!state || state->programming_)
        co_return;
    const std::string serial = state->serialText_.toStdString();
    DeviceManufacturingWorkflowProvider& workflow = state->services_.workflow;
    if (serial.empty()) {
        workflow.setError("Please enter a serial number");
        co_return;
    }
    const std::optional<DeviceType> type = state->deviceType();
    // Checked for plates only. The comparison is between optionals, so a missing type passes here
    // and is refused by the next check.
    if (type == DeviceType::plate && !state->color_) {
        workflow.setError("Please select a color variant for Stadex");
        co_return;
    }
    if (const std::optional<std::string> refused = serialOfAnotherTypeText(serial, type)) {
        workflow.setError(*refused);
        co_return;
    }
    // The step cannot tell one board from another: a serial in a device that waits for its
    // record may be in the board set aside, and goes into no other.
    if (state->services_.records.isWaiting(serial)) {
        workflow.setError("Not programmed: serial number " + serial +
                          " is already in a device and waits for its record. Use a new serial "
                          "number once it is recorded.");
        co_return;
    }
    // Set only after the input checks, so a refused input returns with the flag still false and
    // the user can try again.
    state->programming_ = true;
    workflow.setError(std::nullopt);
    emit state->changed();

    // Everything below may outlive the screen: the outcome is credited to this type and
    // serial, whatever the workflow holds when it arrives.
    std::shared_ptr<Shared> shared = state->shared_;
    const DeviceType kind = *type;
    const DeviceManufacturingWorkflowProvider::AttemptTicket ticket{kind, serial};
    // Colour, notes and port are copied now, so edits made during the write cannot change what is
    // recorded for this serial.
    const std::optional<QString> color = state->color_;
    const QString notes = state->notes_;
    const std::string port =
        state->selectedPort_ ? state->selectedPort_->toStdString() : std::string();
    std::optional<std::string> failure;
    // Why the device's read-back did not confirm the serial; the write and the record stand.
    std::optional<std::string> notVerified;
    try {
        bool programmed = false;
        // The two routes report failure differently: programEsp32 returns an empty optional, while
        // programBridge throws or returns false. Both end up in failure below.
        if (usesEsp32(kind)) {
            const std::optional<NvsFlashOutcome> outcome =
                co_await programEsp32(shared, serial, port);
            programmed = outcome.has_value();
            // An outcome that was not verified still counts as programmed. Its reason is kept for
            // the warning and for the workflow's attempt.
            if (outcome)
                notVerified = outcome->notVerified;
        } else {
            programmed = co_await programBridge(shared, serial, kind);
        }
        if (!programmed)
            throw Failure("Failed to program device");
    } catch (...) {
        failure = currentFailureText();
    }
    if (failure) {
        if (shared->workflow) {
            // The failed attempt is credited to its ticket even when the screen has gone, but the
            // error text is set only while the step exists.
            shared->workflow->setSerialNumberProgrammingFailed(ticket);
            if (state)
                shared->workflow->setError("Failed to program device: " + *failure);
        }
        if (state) {
            state->programming_ = false;
            emit state->changed();
        }
        co_return;
    }

    // The serial is in the device: whatever the registry says, the device is told apart by it
    // from now on, and one not recorded waits in the keeper for its record.
    const std::optional<std::string> plateColor =
        color ? std::optional<std::string>(color->toStdString()) : std::nullopt;
    const std::string recordNotes = notes.toStdString();
    SerialRecordKeeper::Record record =
        SerialRecordKeeper::recordOf(serial, kind, plateColor, recordNotes);
    // Awaited before the workflow hears of success, because the attempt's final state depends on
    // both the read-back and the record.
    const SerialRecordKeeper::Result recorded =
        co_await shared->records.recordWritten(std::move(record));
    const bool isRecorded = recorded.outcome == SerialRecordKeeper::Outcome::recorded;
    std::vector<std::string> warnings;
    if (notVerified)
        warnings.push_back(
            WriteOutcome::notVerifiedText("Serial number " + serial + " programmed", *notVerified));
    // Added after a possible read-back warning, so both can appear, one per line. The promise of a
    // later record is made for notRecorded only, since a refused record has no such attempt ahead.
    if (!isRecorded)
        warnings.push_back("Serial number " + serial +
                           " programmed, not recorded: " + recorded.failure +
                           (recorded.outcome == SerialRecordKeeper::Outcome::notRecorded
                                ? ". It is recorded before the next serial number is made."
                                : ""));
    if (shared->workflow) {
        // Not recorded: a kept serial waits for its record; a refused one stays unfinished.
        if (!isRecorded) {
            // The attempt is marked as not recorded before the keeper's later results are
            // followed, so a late record updates a state that is already set. If the keeper does
            // not hold the serial there is nothing to follow.
            shared->workflow->setSerialNumberNotRecorded(ticket, recorded.failure);
            if (shared->records.isWaiting(serial))
                followRecord(shared->records, *shared->workflow, ticket, notVerified);
        } else if (notVerified)
            shared->workflow->setSerialNumberNotVerified(ticket, *notVerified);
        else
            shared->workflow->setSerialNumberProgrammed(ticket);
        shared->workflow->setComPort(port.empty() ? std::nullopt
                                                  : std::optional<std::string>(port));
        // The colour may have been changed in the workflow during the write; this restores the one
        // recorded with the plate.
        if (kind == DeviceType::plate && color)
            shared->workflow->setSelectedColor(color->toStdString());
    }
    if (!state)
        co_return;
    state->programming_ = false;
    emit state->changed();
    if (!warnings.empty()) {
        // Written, but not done: no success is shown.
        std::string text;
        for (const std::string& line : warnings)
            text += (text.empty() ? "" : "\n") + line;
        if (shared->workflow)
            shared->workflow->setError(text);
        // The list is reloaded only when the record was made, since an unrecorded serial would add
        // no row to it.
        if (isRecorded)
            co_await state->loadRecentSerialNumbers();
        co_return;
    }
    showSuccessSnackbar(shared->dialogs, QStringLiteral("Device programmed with serial number ") +
                                             QString::fromStdString(serial));
    co_await state->loadRecentSerialNumbers();
}

// The arguments are taken by value so that the coroutine keeps its own copies across its waits,
// whatever happens to the caller's.
QCoro::Task<bool> SerialNumberStepState::programBridge(std::shared_ptr<Shared> shared,
                                                       std::string serial, DeviceType type) {
    try {
        // Detection is tried again here if none was found at the start, for instance because the
        // device was plugged in later. The result stays in Shared for the next programming.
        if (!shared->bridge) {
            UsbProgrammerFactory factory(shared->tools, shared->scanner);
            std::unique_ptr<CP2102ProgrammerBase> bridge =
                co_await factory.detectAndCreateProgrammer();
            shared->bridge = std::move(bridge);
        }
        if (!shared->bridge)
            throw Failure("No supported USB-to-serial chip detected");
        const DeviceType passed = bridgeType(type);
        // Checked before the devices are listed, so a malformed serial is refused without touching
        // the hardware.
        if (!shared->bridge->validateSerialNumber(serial, passed))
            throw Failure("Invalid serial number format");
        const std::vector<CP2102Device> devices = co_await shared->bridge->listDevices();
        // This must come before front() below, which is undefined on an empty list.
        if (devices.empty())
            throw Failure("No CP2102 devices found. Please connect the device via USB.");
        CP2102Config config{serial, *bridgeProductName(passed), passed};
        const bool done = co_await shared->bridge->programDevice(devices.front().index, config);
        co_return done;
    } catch (...) {
        logSerialNumberStepState("Failed to program device: " + currentFailureText());
        // Rethrown after logging so that the cause reaches the caller, which puts it into the
        // workflow's error text.
        throw;
    }
}

QCoro::Task<std::optional<NvsFlashOutcome>> SerialNumberStepState::programEsp32(
    std::shared_ptr<Shared> shared, std::string serial, std::string port) {
    try {
        // A programming can start before initializeServices has finished its detection, so the
        // programmer is made here if it is still missing.
        if (!shared->esp32)
            shared->esp32 = std::make_shared<ESP32Programmer>(shared->tools, shared->ports);
        if (!ESP32Programmer::validateSerialNumber(serial))
            throw Failure("Invalid ESP32 device serial number format");
        // The caller passes an empty string when no port is selected; the ESP32 route cannot write
        // without one.
        if (port.empty())
            throw Failure("No " + PortWording::port().toStdString() +
                          " selected. Please select a port.");
        logSerialNumberStepState("Programming ESP32 device serial: " + serial +
                                 " on port: " + port);
        // This copy of the pointer keeps the programmer object alive until the flash has ended.
        std::shared_ptr<ESP32Programmer> esp32 = shared->esp32;
        // The callback captures nothing, so it stays valid after the step has gone; progress goes
        // only to the log.
        ESP32FlashPython::StatusCallback onStatus = [](const std::string& status) {
            logSerialNumberStepState("NVS Flash Status: " + status);
        };
        const NvsFlashOutcome outcome =
            co_await esp32->flashSerialNumberToNvs(port, serial, std::move(onStatus));
        logSerialNumberStepState(
            outcome.verified()
                ? "✓ ESP32 device serial number programmed successfully"
                : WriteOutcome::notVerifiedText("ESP32 device serial number programmed",
                                                *outcome.notVerified));
        co_return outcome;
    } catch (...) {
        logSerialNumberStepState("Failed to program ESP32 device serial: " + currentFailureText());
    }
    // Reached only after an exception. The caller turns the empty result into its general "Failed
    // to program device" text, while the cause stays in the log.
    co_return std::nullopt;
}

}  // namespace vg

#include "moc_serial_number_step_state.cpp"
