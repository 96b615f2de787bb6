#include "device/usb_tick_worker.h"

#include <QThread>
#include <QTimer>

namespace vg {

ThreadTickWorker::~ThreadTickWorker() {
    stop();
}

void ThreadTickWorker::start(std::chrono::milliseconds period, SendTick sendTick) {
    stop();
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName("UsbTickWorker");
    // The timer lives in the worker thread, so its ticks are sent from there; it is deleted
    // there when the thread's loop ends.
    auto* timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(period);
    timer->moveToThread(thread_.get());
    QObject::connect(timer, &QTimer::timeout, timer, std::move(sendTick));
    QObject::connect(thread_.get(), &QThread::started, timer, qOverload<>(&QTimer::start));
    QObject::connect(thread_.get(), &QThread::finished, timer, &QObject::deleteLater);
    thread_->start();
}

void ThreadTickWorker::stop() {
    if (!thread_)
        return;
    thread_->quit();
    thread_->wait();
    thread_.reset();
}

UsbTickWorkerFactory ThreadTickWorker::factory() {
    return [] { return std::make_unique<ThreadTickWorker>(); };
}

}  // namespace vg
