#pragma once

#include <memory>

#include "live/live_pogo_jump_analysis_provider.h"
#include "live_view_test.h"
#include "support/manual_analysis_job_executor.h"
#include "support/pogo_fixtures.h"
#include "support/test_plates.h"

namespace vg::test {

// The live view fixture with the live pogo analysis beside the jump one, its background worker
// answered by the test, and pogo the picked analysis.
class PogoLiveViewTest : public LiveViewTest {
  protected:
    PogoLiveViewTest() {
        auto executor = std::make_unique<ManualAnalysisJobExecutor>();
        pogoWorker_ = executor.get();
        pogo_ = std::make_unique<LivePogoJumpAnalysisProvider>(
            rig_.container, rig_.choiceProvider, rig_.clock, nullptr, std::move(executor));
        rig_.choiceProvider.setPickedAnalysisType(AnalysisType::pogo);
        settle();
    }

    ~PogoLiveViewTest() override {
        page_.reset();
        QCoreApplication::sendPostedEvents();
    }

    // The forces as a device delivers them (noise keeps the second plate from looking gone).
    static std::vector<ForceSample> samplesOf(const PogoForces& forces) {
        std::vector<ForceSample> samples;
        for (std::size_t i = 0; i < forces.fp1.size(); ++i)
            samples.emplace_back(forces.fp1[i] + 0.01 * static_cast<double>(i % 5),
                                 forces.fp2[i] + 0.01 * static_cast<double>(i % 7));
        return samples;
    }

    // Records the pogo test on a dual plate with a bodyweight of 800 N, answering the live
    // analyses as they come (or not), and stops unless told otherwise.
    void recordPogo(int hops, bool answerLive = true, bool stop = true,
                    const std::function<void()>& between = {}) {
        device_ = plateAt();
        startRecording(device_);
        pogo_->setBodyweightN(800);
        feed(rig_.container, device_, samplesOf(pogoForces(hops)), 10, [&] {
            if (answerLive)
                pogoWorker_->runAll();
            if (between)
                between();
        });
        settle();
        if (stop)
            stopRecording();
    }

    ManualAnalysisJobExecutor* pogoWorker_ = nullptr;
    std::unique_ptr<LivePogoJumpAnalysisProvider> pogo_;
    std::shared_ptr<Device> device_;
};

}  // namespace vg::test
