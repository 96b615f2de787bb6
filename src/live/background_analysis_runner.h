#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "live/analysis_job_executor.h"

namespace vg {

// Runs a live analysis off the UI thread, one job at a time, for a provider that analyses the
// growing recording again and again. The provider snapshots its inputs on the UI thread into a
// Work; the Work runs on the executor's worker and gives back what to apply on the UI thread.
//
// - While a job runs, a new submit waits; a later submit replaces the waiting one (only the
//   newest state is worth analysing).
// - invalidate() begins a new generation: the waiting job is dropped and the reply of the
//   running one, when it comes, is ignored. Providers call it on a reset, a clear, the stop of
//   a recording and before each analysis they run synchronously, so that no older reply
//   overwrites newer results.
// - A Work that throws reaches the submit's failure handler on the UI thread, with the
//   exception's message, under the same generation rule.
//
// UI thread only (the thread the runner lives on).
class BackgroundAnalysisRunner : public QObject {
    Q_OBJECT

  public:
    // What to do on the UI thread with a finished analysis.
    using Apply = std::function<void()>;
    // Runs on the worker with copied inputs; must not touch UI-thread state.
    using Work = std::function<Apply()>;
    using Failure = std::function<void(const std::string& message)>;

    // `executor` null: jobs run on a worker thread of the runner's own, named `threadName`.
    explicit BackgroundAnalysisRunner(std::unique_ptr<AnalysisJobExecutor> executor = nullptr,
                                      const QString& threadName = QStringLiteral("liveAnalysis"),
                                      QObject* parent = nullptr);
    ~BackgroundAnalysisRunner() override;

    void submit(Work work, Failure onFailure = {});
    void invalidate();

    bool isRunning() const { return running_.has_value(); }
    bool hasWaitingJob() const { return waiting_.has_value(); }
    std::uint64_t generation() const { return generation_; }

  signals:
    // A reply was applied (or its failure reported).
    void applied();

  private:
    struct Pending {
        Work work;
        Failure onFailure;
    };
    struct Outcome {
        Apply apply;
        std::optional<std::string> error;
    };
    struct Running {
        std::uint64_t ticket = 0;
        std::uint64_t generation = 0;
        Failure onFailure;
        std::shared_ptr<Outcome> outcome;
    };

    void start(Pending pending);
    void onFinished(quint64 ticket);

    std::unique_ptr<AnalysisJobExecutor> executor_;
    std::optional<Running> running_;
    std::optional<Pending> waiting_;
    std::uint64_t generation_ = 0;
    std::uint64_t nextTicket_ = 0;
};

}  // namespace vg
