// What the live benchmarks share: a quiet debug log, a worker that holds its jobs, a fixed
// analysis choice, a plate of a given converter setting and a clock moved by hand.
#pragma once

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "device/analysis_choice.h"
#include "device/device.h"
#include "live/analysis_job_executor.h"
#include "platform/clock.h"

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

inline std::shared_ptr<Device> benchPlate(BaseRate rate, ADCType adc) {
    auto device = std::make_shared<Device>();
    device->deviceType = DeviceType::plate;
    device->serialNumber = "PLATE-BENCH";
    device->metaData = StadexMetaData(DeviceFirmwareVersion(1, 6, 0), true, adc);
    device->setLastSentSampleRate(SampleRate(rate, adc));
    return device;
}

// A clock that moves only when the bench says so, so that a delayed step runs without the
// bench sleeping. Actions fall due in order of their due time.
class SteppedClock final : public Clock {
  public:
    std::chrono::milliseconds steadyTime() const override { return now_; }
    QDateTime now() const override { return start_.addMSecs(now_.count()); }
    void callAfter(std::chrono::milliseconds delay, QObject* context,
                   std::function<void()> action) override {
        pending_.push_back({now_ + delay, next_++, context != nullptr, context, std::move(action)});
    }

    // Moves time forward, running every action that falls due on the way.
    void advance(std::chrono::milliseconds step) {
        const auto end = now_ + step;
        for (;;) {
            const auto due = std::min_element(
                pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
                    return a.due != b.due ? a.due < b.due : a.order < b.order;
                });
            if (due == pending_.end() || due->due > end)
                break;
            Pending action = std::move(*due);
            pending_.erase(due);
            now_ = action.due;
            if (!action.hasContext || action.context)
                action.action();
        }
        now_ = end;
    }

  private:
    struct Pending {
        std::chrono::milliseconds due;
        std::uint64_t order;
        bool hasContext;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    QDateTime start_ = QDateTime(QDate(2024, 5, 17), QTime(9, 30));
    std::chrono::milliseconds now_{0};
    std::uint64_t next_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace vg::bench
