#pragma once

#include <deque>
#include <stdexcept>
#include <utility>

#include "live/analysis_job_executor.h"

namespace vg::test {

// A background worker as tests drive it: jobs wait until the test runs them, one at a time
// and in order.
class ManualAnalysisJobExecutor final : public AnalysisJobExecutor {
  public:
    void execute(std::uint64_t ticket, Job job) override {
        jobs.emplace_back(ticket, std::move(job));
        ++executed;
    }

    // Runs the oldest waiting job and reports it finished.
    void runNext() {
        if (jobs.empty())
            throw std::logic_error("no background job waits");
        auto [ticket, job] = std::move(jobs.front());
        jobs.pop_front();
        job();
        emit finished(ticket);
    }
    // Runs every job, also those that finishing one starts.
    void runAll() {
        while (!jobs.empty())
            runNext();
    }

    std::deque<std::pair<std::uint64_t, Job>> jobs;
    int executed = 0;
};

}  // namespace vg::test
