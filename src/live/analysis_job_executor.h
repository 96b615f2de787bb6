#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

namespace vg {

// Where a background analysis runs: a job (a pure computation on inputs it owns) goes in, and
// finished() with the job's ticket comes back on the executor's own thread once it is done.
// The application's executor runs jobs on a worker thread (ThreadAnalysisJobExecutor); tests
// run them at once (InlineAnalysisJobExecutor) or when they choose.
class AnalysisJobExecutor : public QObject {
    Q_OBJECT

  public:
    // Must not throw; BackgroundAnalysisRunner hands in jobs that catch their own failures.
    using Job = std::function<void()>;

    using QObject::QObject;

    virtual void execute(std::uint64_t ticket, Job job) = 0;

  signals:
    void finished(quint64 ticket);
};

// Runs every job at once on the calling thread, finished() included.
class InlineAnalysisJobExecutor final : public AnalysisJobExecutor {
    Q_OBJECT

  public:
    using AnalysisJobExecutor::AnalysisJobExecutor;

    void execute(std::uint64_t ticket, Job job) override {
        job();
        emit finished(ticket);
    }
};

}  // namespace vg
