#pragma once

#include <QThread>

#include "live/jump_analysis_executor.h"

namespace vg {

class JumpAnalysisWorker;

// Runs the live jump analysis on a thread of its own. Requests travel to the worker and
// replies back through queued signals, by value; the worker keeps nothing between requests
// and shares no memory with the UI thread. Destroying the executor lets the request at work
// finish, drops the ones still queued and joins the thread.
class ThreadJumpAnalysisExecutor : public JumpAnalysisExecutor {
    Q_OBJECT

  public:
    explicit ThreadJumpAnalysisExecutor(QObject* parent = nullptr);
    ~ThreadJumpAnalysisExecutor() override;

    bool isReady() const override { return ready_; }
    void analyseWindow(WindowAnalysisRequest request) override;
    void analyseRecording(FullAnalysisRequest request) override;

  signals:
    // To the worker (queued).
    void windowRequested(vg::WindowAnalysisRequest request);
    void recordingRequested(vg::FullAnalysisRequest request);

  private:
    QThread thread_;
    JumpAnalysisWorker* worker_;
    bool ready_ = false;
};

// The object that lives on the worker thread and does the work.
class JumpAnalysisWorker : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    void analyseWindow(const vg::WindowAnalysisRequest& request);
    void analyseRecording(const vg::FullAnalysisRequest& request);
    // Reports readiness from the worker's own thread, once its event loop runs.
    void announce();

  signals:
    void started();
    void windowAnalysed(vg::WindowAnalysisReply reply);
    void recordingAnalysed(vg::FullAnalysisReply reply);
};

}  // namespace vg
