#pragma once

#include <deque>
#include <stdexcept>
#include <utility>

#include "live/jump_analysis_executor.h"

namespace vg::test {

// The live jump analysis's worker as tests drive it: requests wait until the test answers
// them, with the real analysis or with a reply of its own, and the worker is ready (or not)
// as the test says.
class ManualJumpAnalysisExecutor final : public JumpAnalysisExecutor {
  public:
    bool isReady() const override { return readyNow; }
    void analyseWindow(WindowAnalysisRequest request) override {
        windows.push_back(std::move(request));
        ++windowsRequested;
    }
    void analyseRecording(FullAnalysisRequest request) override {
        recordings.push_back(std::move(request));
    }

    void becomeReady() {
        readyNow = true;
        emit ready();
    }

    WindowAnalysisRequest takeWindow() {
        if (windows.empty())
            throw std::logic_error("no window request waits");
        WindowAnalysisRequest request = std::move(windows.front());
        windows.pop_front();
        return request;
    }
    FullAnalysisRequest takeRecording() {
        if (recordings.empty())
            throw std::logic_error("no recording request waits");
        FullAnalysisRequest request = std::move(recordings.front());
        recordings.pop_front();
        return request;
    }

    // Answers the oldest window request with the real analysis.
    void runNextWindow() { emit windowAnalysed(analyseJumpWindow(takeWindow())); }
    // Answers every window request, also those the answers bring.
    void runAllWindows() {
        while (!windows.empty())
            runNextWindow();
    }
    void runNextRecording() { emit recordingAnalysed(analyseJumpRecording(takeRecording())); }

    void answerWindow(WindowAnalysisReply reply) { emit windowAnalysed(std::move(reply)); }
    void answerRecording(FullAnalysisReply reply) { emit recordingAnalysed(std::move(reply)); }

    bool readyNow = true;
    std::deque<WindowAnalysisRequest> windows;
    std::deque<FullAnalysisRequest> recordings;
    int windowsRequested = 0;
};

}  // namespace vg::test
