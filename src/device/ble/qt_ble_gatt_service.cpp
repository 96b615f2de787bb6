/*
 * Bridges QLowEnergyService's signals to coroutines through one queue of waiting operations. An
 * operation adds an entry, makes the Qt call and awaits the entry's completion. A result signal,
 * an error signal, the clock or failAll() takes the entry out of the queue and completes it with
 * bytes or an error text. outcomeOf() then returns the bytes or throws the text as a DeviceError.
 */
#include "device/ble/qt_ble_gatt_service.h"

#include <algorithm>
#include <utility>

#include "device/device_errors.h"

namespace vg {
namespace {

// There is no default label, so a value outside the listed ones also reaches the last return and
// gets the unknown text.
std::string errorText(QLowEnergyService::ServiceError error) {
    switch (error) {
        case QLowEnergyService::NoError:
            return "No error";
        case QLowEnergyService::OperationError:
            return "Operation not allowed in the service's state";
        case QLowEnergyService::CharacteristicWriteError:
            return "Characteristic write failed";
        case QLowEnergyService::DescriptorWriteError:
            return "Descriptor write failed";
        case QLowEnergyService::CharacteristicReadError:
            return "Characteristic read failed";
        case QLowEnergyService::DescriptorReadError:
            return "Descriptor read failed";
        case QLowEnergyService::UnknownError:
            break;
    }
    return "Unknown GATT error";
}

}  // namespace

QtBleGattService::QtBleGattService(Clock& clock, QLowEnergyService* service, QObject* parent)
    : QObject(parent), clock_(clock), service_(service) {
    // Parenting makes the Qt service die with this object. Should it be deleted earlier, the
    // QPointer turns null and new operations throw.
    service->setParent(this);
    // Each handler passes either a characteristic or a descriptor and null for the other; finish()
    // picks its comparison by which one is set.
    QObject::connect(service, &QLowEnergyService::characteristicRead, this,
                     [this](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                         finish(Kind::read, &c, nullptr, value);
                     });
    QObject::connect(service, &QLowEnergyService::characteristicWritten, this,
                     [this](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                         finish(Kind::write, &c, nullptr, value);
                     });
    QObject::connect(service, &QLowEnergyService::descriptorWritten, this,
                     [this](const QLowEnergyDescriptor& d, const QByteArray& value) {
                         finish(Kind::descriptorWrite, nullptr, &d, value);
                     });
    QObject::connect(service, &QLowEnergyService::errorOccurred, this,
                     [this](QLowEnergyService::ServiceError error) { fail(error); });
    QObject::connect(service, &QLowEnergyService::characteristicChanged, this,
                     &QtBleGattService::notified);
}

// Anything still queued is completed here, so that no caller is left awaiting an answer that can
// no longer come.
QtBleGattService::~QtBleGattService() {
    failAll("The service is gone");
}

QCoro::Task<QByteArray> QtBleGattService::read(QLowEnergyCharacteristic characteristic) {
    if (!service_)
        throw DeviceError("The service is gone");
    // Queued before asking: Qt may answer within the call.
    const Completion<Outcome> done = enqueue(Kind::read, characteristic, {});
    service_->readCharacteristic(characteristic);
    co_return co_await outcomeOf(done);
}

QCoro::Task<> QtBleGattService::write(QLowEnergyCharacteristic characteristic, QByteArray value,
                                      QLowEnergyService::WriteMode mode) {
    if (!service_)
        throw DeviceError("The service is gone");
    // Qt sends no written signal for a write without response. A queued entry would therefore sit
    // until the time limit and then report a failure.
    if (mode != QLowEnergyService::WriteWithResponse) {
        service_->writeCharacteristic(characteristic, value, mode);
        co_return;
    }
    const Completion<Outcome> done = enqueue(Kind::write, characteristic, {});
    service_->writeCharacteristic(characteristic, value, mode);
    co_await outcomeOf(done);
}

QCoro::Task<> QtBleGattService::writeDescriptor(QLowEnergyDescriptor descriptor, QByteArray value) {
    if (!service_)
        throw DeviceError("The service is gone");
    // The characteristic stays empty because finish() matches this kind by descriptor alone.
    const Completion<Outcome> done = enqueue(Kind::descriptorWrite, {}, descriptor);
    service_->writeDescriptor(descriptor, value);
    co_await outcomeOf(done);
}

// The returned completion and the one in the queue share their outcome: completing the queued copy
// wakes whoever awaits the other. The id ties the timer to exactly this entry, since two reads of
// the same characteristic are otherwise indistinguishable.
Completion<QtBleGattService::Outcome> QtBleGattService::enqueue(
    Kind kind, QLowEnergyCharacteristic characteristic, QLowEnergyDescriptor descriptor) {
    Completion<Outcome> done;
    const std::uint64_t id = nextId_++;
    waiting_.push_back({id, kind, std::move(characteristic), std::move(descriptor), done});
    // The timer is not cancelled when an answer arrives first. It fires after 10 s, finds no entry
    // with its id and does nothing.
    clock_.callAfter(operationLimit, this, [this, id] { timeOut(id); });
    return done;
}

void QtBleGattService::timeOut(std::uint64_t id) {
    const auto match = std::find_if(waiting_.begin(), waiting_.end(),
                                    [id](const Waiting& w) { return w.id == id; });
    if (match == waiting_.end())
        return;
    // The completion is copied out and the entry erased before completing, so the queue no longer
    // holds the finished operation, and no iterator is in use, whatever the waiter does next.
    const Completion<Outcome> done = match->done;
    waiting_.erase(match);
    done.complete(Outcome(std::string(timedOutText)));
}

QCoro::Task<QByteArray> QtBleGattService::outcomeOf(Completion<Outcome> done) {
    const Outcome outcome = co_await done;
    if (const auto* failure = std::get_if<std::string>(&outcome))
        throw DeviceError(*failure);
    co_return std::get<QByteArray>(outcome);
}

// Searches from the front, so the oldest match wins. With reads of A, B and A queued, an answer
// for B completes the second entry, and the next answer for A completes the first. A result that
// matches no entry is ignored.
void QtBleGattService::finish(Kind kind, const QLowEnergyCharacteristic* characteristic,
                              const QLowEnergyDescriptor* descriptor, const QByteArray& value) {
    const auto match = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
        if (w.kind != kind)
            return false;
        return characteristic != nullptr ? w.characteristic == *characteristic
                                         : w.descriptor == *descriptor;
    });
    if (match == waiting_.end())
        return;
    const Completion<Outcome> done = match->done;
    waiting_.erase(match);
    done.complete(Outcome(value));
}

// The error signal names no characteristic, only a kind of failure, so the oldest entry of that
// kind is taken. With a write, a read and another write queued, CharacteristicWriteError fails the
// first write and leaves the other two waiting.
void QtBleGattService::fail(QLowEnergyService::ServiceError error) {
    Kind kind = Kind::read;
    switch (error) {
        case QLowEnergyService::CharacteristicWriteError:
            kind = Kind::write;
            break;
        case QLowEnergyService::DescriptorWriteError:
            kind = Kind::descriptorWrite;
            break;
        case QLowEnergyService::CharacteristicReadError:
            kind = Kind::read;
            break;
        default:
            // An error of no particular operation ends them all.
            failAll(errorText(error));
            return;
    }
    const auto match = std::find_if(waiting_.begin(), waiting_.end(),
                                    [kind](const Waiting& w) { return w.kind == kind; });
    if (match == waiting_.end())
        return;
    const Completion<Outcome> done = match->done;
    waiting_.erase(match);
    done.complete(Outcome(errorText(error)));
}

void QtBleGattService::failAll(const std::string& reason) {
    // The queue is emptied before the first completion, so an operation added by a woken waiter
    // lands in the new queue and neither disturbs this loop nor fails with the old reason.
    for (const Waiting& waiting : std::exchange(waiting_, {}))
        waiting.done.complete(Outcome(reason));
}

}  // namespace vg

#include "moc_qt_ble_gatt_service.cpp"
