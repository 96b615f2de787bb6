#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyDescriptor>
#include <QLowEnergyService>
#include <QObject>
#include <QPointer>
#include <deque>
#include <string>
#include <variant>

#include "platform/completion.h"

namespace vg {

// One discovered service of a QtBluetooth link, turning QLowEnergyService's signals into
// awaitable operations. Qt reports results per characteristic and errors per service, so the
// operations wait in asking order: a result goes to the oldest waiting operation of its
// characteristic, an error to the oldest of its kind. When the link ends, every waiting
// operation fails.
class QtBleGattService : public QObject {
    Q_OBJECT

  public:
    // Takes ownership of the service.
    explicit QtBleGattService(QLowEnergyService* service, QObject* parent = nullptr);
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

    QPointer<QLowEnergyService> service_;
    std::deque<Waiting> waiting_;
};

}  // namespace vg
