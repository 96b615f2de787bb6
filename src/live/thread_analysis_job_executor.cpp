#include "live/thread_analysis_job_executor.h"

namespace vg {

ThreadAnalysisJobExecutor::ThreadAnalysisJobExecutor(const QString& threadName, QObject* parent)
    : AnalysisJobExecutor(parent), worker_(new QObject) {
    thread_.setObjectName(threadName);
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
}

ThreadAnalysisJobExecutor::~ThreadAnalysisJobExecutor() {
    thread_.quit();
    thread_.wait();
}

void ThreadAnalysisJobExecutor::execute(std::uint64_t ticket, Job job) {
    // The reply is posted to this object: Qt drops it when this object is gone by then.
    QMetaObject::invokeMethod(
        worker_,
        [this, ticket, job = std::move(job)] {
            job();
            QMetaObject::invokeMethod(
                this, [this, ticket] { emit finished(ticket); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

}  // namespace vg

#include "moc_thread_analysis_job_executor.cpp"
