// What the live benchmarks share besides the tests' plates and manual clock (support/): a quiet
// debug log, a worker that holds its jobs, a fixed analysis choice and deliveries of samples.
#pragma once

#include <QObject>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "device/analysis_choice.h"
#include "device/force_data_container.h"
#include "live/analysis_job_executor.h"

namespace vg::bench {

// Keeps the debug log quiet while it lives: the providers log every analysis.
class QuietLog {
  public:
    QuietLog() : previous_(DebugLog::setSink([](std::string_view) {})) {}
    ~QuietLog() { DebugLog::setSink(previous_); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

  private:
    DebugLog::Sink previous_;
};

// A worker that runs nothing until told: its jobs keep holding the inputs they were given, as
// a worker still analysing does. finishOldest() runs the oldest job and then reports it done,
// so that a bench can time the two halves apart.
class HeldExecutor final : public AnalysisJobExecutor {
  public:
    void execute(std::uint64_t ticket, Job job) override {
        held_.emplace_back(ticket, std::move(job));
    }

    bool empty() const { return held_.empty(); }
    // The worker's half: the job's computation, on the calling thread.
    void runOldest() {
        held_.front().second();
        ran_.push_back(held_.front().first);
        held_.pop_front();
    }
    // The UI thread's half: the finished job's reply taken in.
    void reportRan() {
        for (const std::uint64_t ticket : std::exchange(ran_, {}))
            emit finished(ticket);
    }

  private:
    std::deque<std::pair<std::uint64_t, Job>> held_;
    std::vector<std::uint64_t> ran_;
};

class FixedChoice final : public AnalysisChoice {
  public:
    explicit FixedChoice(AnalysisType type) : type_(type) {}
    AnalysisType pickedAnalysisType() const override { return type_; }
    void setPickedAnalysisType(AnalysisType) override {}
    QCoro::Task<> setSampleRateFor120Hz() override { co_return; }

  private:
    AnalysisType type_;
};

// Hands `samples` to the container in deliveries of `perDelivery`, as the device link does.
inline void deliver(ForceDataContainer& container, const std::shared_ptr<Device>& device,
                    std::span<const ForceSample> samples, std::size_t perDelivery) {
    for (std::size_t at = 0; at < samples.size(); at += perDelivery)
        container.addBatch(samples.subspan(at, std::min(perDelivery, samples.size() - at)), device);
}

}  // namespace vg::bench
