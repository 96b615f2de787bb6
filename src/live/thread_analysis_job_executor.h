#pragma once

#include <QThread>

#include "live/analysis_job_executor.h"

namespace vg {

// Runs background analysis jobs on a thread of its own, one after the other; finished()
// reaches this object's thread through a queued call. Destroying the executor lets the job at
// work finish, drops the ones still queued and joins the thread.
class ThreadAnalysisJobExecutor final : public AnalysisJobExecutor {
    Q_OBJECT

  public:
    explicit ThreadAnalysisJobExecutor(const QString& threadName, QObject* parent = nullptr);
    ~ThreadAnalysisJobExecutor() override;

    void execute(std::uint64_t ticket, Job job) override;

  private:
    QThread thread_;
    // Lives on the worker thread; only the target of the queued jobs.
    QObject* worker_;
};

}  // namespace vg
