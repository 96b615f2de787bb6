#include "device/background_port_listing.h"

#include <QObject>
#include <QThread>
#include <exception>
#include <memory>

#include "device/serial_port_enumerator.h"
#include "platform/completion.h"

namespace vg {

namespace {

// A thread that is waited for before it is deleted, also when the task awaiting it is dropped.
struct JoinBeforeDelete {
    void operator()(QThread* thread) const {
        thread->wait();
        delete thread;
    }
};

// A QObject deleted by its own event loop: the object a queued call is delivered to may go
// while that call runs.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

struct ListingOutcome {
    std::vector<SerialPortInfo> ports;
    std::exception_ptr failure;
};

// Completes `ended` unless the task awaiting it was dropped meanwhile (its `waiting` gone).
auto completeWhileWaiting(Completion<bool> ended, const std::shared_ptr<bool>& waiting) {
    return [ended, alive = std::weak_ptr<bool>(waiting)] {
        if (alive.lock())
            ended.complete(true);
    };
}

QCoro::Task<std::vector<SerialPortInfo>> listOnThreadOfItsOwn(const SerialPortEnumerator& ports) {
    auto outcome = std::make_shared<ListingOutcome>();
    const SerialPortEnumerator* source = &ports;
    const std::unique_ptr<QThread, JoinBeforeDelete> thread(QThread::create([source, outcome] {
        try {
            outcome->ports = source->listPorts();
        } catch (...) {
            outcome->failure = std::current_exception();
        }
    }));
    // Heard through a connection made before the thread starts: a check for an ended thread
    // followed by a connection to its end misses a listing that ends between the two, and the
    // task would wait for ever. The end comes back as an event on this task's thread.
    const std::unique_ptr<QObject, DeleteLater> receiver(new QObject);
    const auto waiting = std::make_shared<bool>(true);
    Completion<bool> ended;
    QObject::connect(thread.get(), &QThread::finished, receiver.get(),
                     completeWhileWaiting(ended, waiting), Qt::QueuedConnection);
    thread->start();
    co_await ended;
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    co_return std::move(outcome->ports);
}

QCoro::Task<std::vector<SerialPortInfo>> listInALaterEvent(const SerialPortEnumerator& ports) {
    const std::unique_ptr<QObject, DeleteLater> receiver(new QObject);
    const auto waiting = std::make_shared<bool>(true);
    Completion<bool> due;
    QMetaObject::invokeMethod(receiver.get(), completeWhileWaiting(due, waiting),
                              Qt::QueuedConnection);
    co_await due;
    co_return ports.listPorts();
}

}  // namespace

QCoro::Task<std::vector<SerialPortInfo>> listPortsInBackground(const SerialPortEnumerator& ports) {
    if (ports.listsFromMemory())
        return listInALaterEvent(ports);
    return listOnThreadOfItsOwn(ports);
}

}  // namespace vg
