#pragma once

#include <QObject>

#include "live/jump_analysis_messages.h"

namespace vg {

// Where the live jump analysis sends its work: windows of the growing recording and the whole
// recording after a stop. Replies come back as signals on the thread the executor lives on,
// in the order of the requests. The application's executor runs the work on a worker thread
// (ThreadJumpAnalysisExecutor); tests answer requests when they choose.
class JumpAnalysisExecutor : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // The worker can take requests; ready() is emitted once when it becomes so.
    virtual bool isReady() const = 0;
    virtual void analyseWindow(WindowAnalysisRequest request) = 0;
    virtual void analyseRecording(FullAnalysisRequest request) = 0;

  signals:
    void ready();
    void windowAnalysed(vg::WindowAnalysisReply reply);
    void recordingAnalysed(vg::FullAnalysisReply reply);
};

}  // namespace vg
