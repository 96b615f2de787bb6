/*
 * Hands analyses one at a time to an executor and applies each reply on the runner's own thread. A
 * submitted job either starts or takes the single waiting slot; starting gives it a ticket and the
 * current generation. The job writes into a shared Outcome, which is read only once finished()
 * arrives with the matching ticket. After that reply is handled or dropped, the waiting job
 * starts.
 */
#include "live/background_analysis_runner.h"

#include "core/debug_log.h"
#include "live/thread_analysis_job_executor.h"

namespace vg {

BackgroundAnalysisRunner::BackgroundAnalysisRunner(std::unique_ptr<AnalysisJobExecutor> executor,
                                                   const QString& threadName, QObject* parent)
    : QObject(parent),
      executor_(executor ? std::move(executor)
                         : std::make_unique<ThreadAnalysisJobExecutor>(threadName)) {
    connect(executor_.get(), &AnalysisJobExecutor::finished, this,
            &BackgroundAnalysisRunner::onFinished);
}

BackgroundAnalysisRunner::~BackgroundAnalysisRunner() {
    // The worker goes first, so that no reply arrives while the rest is torn down.
    disconnect(executor_.get(), nullptr, this, nullptr);
    executor_.reset();
}

void BackgroundAnalysisRunner::submit(Work work, Failure onFailure) {
    Pending pending{std::move(work), std::move(onFailure)};
    if (running_) {
        // Replaces an earlier waiting job, whose failure handler is then never called.
        waiting_ = std::move(pending);
        return;
    }
    start(std::move(pending));
}

void BackgroundAnalysisRunner::invalidate() {
    // running_ stays set, so a submit after this still waits for the old job to end. If that job
    // started in generation 3, its reply no longer matches 4 and is dropped.
    ++generation_;
    waiting_.reset();
}

void BackgroundAnalysisRunner::start(Pending pending) {
    auto outcome = std::make_shared<Outcome>();
    const std::uint64_t ticket = ++nextTicket_;
    // Set before execute(), as an inline executor emits finished() inside that call and
    // onFinished() must find the ticket.
    running_ = Running{ticket, generation_, std::move(pending.onFailure), outcome};
    AnalysisJobExecutor::Job job = [work = std::move(pending.work), outcome] {
        try {
            outcome->apply = work();
        } catch (const std::exception& e) {
            outcome->error = e.what();
        } catch (...) {
            outcome->error = "unknown error";
        }
    };
    executor_->execute(ticket, std::move(job));
}

void BackgroundAnalysisRunner::onFinished(quint64 ticket) {
    if (!running_ || running_->ticket != ticket)
        return;
    Running done = std::move(*running_);
    // Cleared before the reply is applied, so that a callback that submits again starts its job at
    // once.
    running_.reset();
    if (done.generation == generation_) {
        // Applying builds records and notifies views: nothing of it may escape into the
        // event loop.
        try {
            if (done.outcome->error) {
                if (done.onFailure)
                    done.onFailure(*done.outcome->error);
            } else if (done.outcome->apply) {
                done.outcome->apply();
            }
        } catch (const std::exception& e) {
            DebugLog::write("BackgroundAnalysisRunner",
                            std::string("Applying an analysis failed: ") + e.what());
        }
        emit applied();
    }
    // Checked again because a callback or a listener of applied() may already have started a job.
    if (!running_ && waiting_) {
        Pending next = std::move(*waiting_);
        waiting_.reset();
        start(std::move(next));
    }
}

}  // namespace vg

#include "moc_background_analysis_runner.cpp"
