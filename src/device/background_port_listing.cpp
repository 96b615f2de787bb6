#include "device/background_port_listing.h"

#include <qcoro/qcorothread.h>
#include <QThread>
#include <exception>
#include <memory>

#include "device/serial_port_enumerator.h"

namespace vg {

namespace {

// A thread that is waited for before it is deleted, also when the task awaiting it is dropped.
struct JoinBeforeDelete {
    void operator()(QThread* thread) const {
        thread->wait();
        delete thread;
    }
};

struct ListingOutcome {
    std::vector<SerialPortInfo> ports;
    std::exception_ptr failure;
};

}  // namespace

QCoro::Task<std::vector<SerialPortInfo>> listPortsInBackground(const SerialPortEnumerator& ports) {
    auto outcome = std::make_shared<ListingOutcome>();
    const SerialPortEnumerator* source = &ports;
    const std::unique_ptr<QThread, JoinBeforeDelete> thread(QThread::create([source, outcome] {
        try {
            outcome->ports = source->listPorts();
        } catch (...) {
            outcome->failure = std::current_exception();
        }
    }));
    thread->start();
    co_await qCoro(thread.get()).waitForFinished();
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    co_return std::move(outcome->ports);
}

}  // namespace vg
