#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyDescriptor>
#include <QLowEnergyService>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <variant>

#include "platform/clock.h"
#include "platform/completion.h"

namespace vg {

// One discovered service of a QtBluetooth link, turning QLowEnergyService's signals into
// awaitable operations. Qt reports results per characteristic and errors per service, so the
// operations wait in asking order: a result goes to the oldest waiting operation of its
// characteristic, an error to the oldest of its kind. When the link ends, every waiting
// operation fails. An operation the system has not answered within `operationLimit` of the
// clock fails with `timedOutText`, and a late answer to it is dropped.
class QtBleGattService : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds operationLimit{10'000};
    static constexpr const char* timedOutText = "The peripheral's answer timed out after 10 s";

    // Takes ownership of the service.
    QtBleGattService(Clock& clock, QLowEnergyService* service, QObject* parent = nullptr);
    ~QtBleGattService() override;

    QLowEnergyService* service() const { return service_; }

    QCoro::Task<QByteArray> read(QLowEnergyCharacteristic characteristic);
    // With response: completes on the peripheral's acknowledgement; without: at once.
    QCoro::Task<> write(QLowEnergyCharacteristic characteristic, QByteArray value,
                        QLowEnergyService::WriteMode mode);
    QCoro::Task<> writeDescriptor(QLowEnergyDescriptor descriptor, QByteArray value);
    // Fails every waiting operation with the text.
    void failAll(const std::string& reason);

  signals:
    void notified(const QLowEnergyCharacteristic& characteristic, const QByteArray& value);

  private:
    enum class Kind { read, write, descriptorWrite };
    using Outcome = std::variant<QByteArray, std::string>;
    struct Waiting {
        std::uint64_t id;
        Kind kind;
        QLowEnergyCharacteristic characteristic;
        QLowEnergyDescriptor descriptor;
        Completion<Outcome> done;
    };

    Completion<Outcome> enqueue(Kind kind, QLowEnergyCharacteristic characteristic,
                                QLowEnergyDescriptor descriptor);
    static QCoro::Task<QByteArray> outcomeOf(Completion<Outcome> done);
    void finish(Kind kind, const QLowEnergyCharacteristic* characteristic,
                const QLowEnergyDescriptor* descriptor, const QByteArray& value);
    void fail(QLowEnergyService::ServiceError error);

    void timeOut(std::uint64_t id);

    Clock& clock_;
    QPointer<QLowEnergyService> service_;
    std::deque<Waiting> waiting_;
    std::uint64_t nextId_ = 0;
};

}  // namespace vg
