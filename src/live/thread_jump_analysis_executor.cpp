/*
 * Carries live jump analysis requests to a worker thread and the replies back, with queued signal
 * connections as the link in both directions. The analyse calls only emit a signal and return; the
 * worker takes the requests in the order they were emitted, runs the analysis function and emits
 * its reply.
 */
#include "live/thread_jump_analysis_executor.h"

namespace vg {

ThreadJumpAnalysisExecutor::ThreadJumpAnalysisExecutor(QObject* parent)
    : JumpAnalysisExecutor(parent), worker_(new JumpAnalysisWorker) {
    thread_.setObjectName(QStringLiteral("jumpAnalysisIsolate"));
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(&thread_, &QThread::started, worker_, &JumpAnalysisWorker::announce);

    connect(this, &ThreadJumpAnalysisExecutor::windowRequested, worker_,
            &JumpAnalysisWorker::analyseWindow, Qt::QueuedConnection);
    connect(this, &ThreadJumpAnalysisExecutor::recordingRequested, worker_,
            &JumpAnalysisWorker::analyseRecording, Qt::QueuedConnection);

    // The lambda runs in this object's thread, so ready_ is written there and needs no lock.
    connect(
        worker_, &JumpAnalysisWorker::started, this,
        [this] {
            ready_ = true;
            emit ready();
        },
        Qt::QueuedConnection);
    connect(worker_, &JumpAnalysisWorker::windowAnalysed, this,
            &JumpAnalysisExecutor::windowAnalysed, Qt::QueuedConnection);
    connect(worker_, &JumpAnalysisWorker::recordingAnalysed, this,
            &JumpAnalysisExecutor::recordingAnalysed, Qt::QueuedConnection);
    // Started last: the worker announces itself as soon as the thread runs, and that notice must
    // find its connection made.
    thread_.start();
}

ThreadJumpAnalysisExecutor::~ThreadJumpAnalysisExecutor() {
    // Nothing the worker still sends reaches this object once it is gone.
    disconnect(worker_, nullptr, this, nullptr);
    // The event loop ends only after the request at work returns, so the wait can last as long as
    // one analysis. A QThread must not be destroyed while it still runs.
    thread_.quit();
    thread_.wait();
}

void ThreadJumpAnalysisExecutor::analyseWindow(WindowAnalysisRequest request) {
    emit windowRequested(std::move(request));
}

void ThreadJumpAnalysisExecutor::analyseRecording(FullAnalysisRequest request) {
    emit recordingRequested(std::move(request));
}

void JumpAnalysisWorker::announce() {
    emit started();
}

void JumpAnalysisWorker::analyseWindow(const WindowAnalysisRequest& request) {
    emit windowAnalysed(analyseJumpWindow(request));
}

void JumpAnalysisWorker::analyseRecording(const FullAnalysisRequest& request) {
    emit recordingAnalysed(analyseJumpRecording(request));
}

}  // namespace vg

#include "moc_thread_jump_analysis_executor.cpp"
