#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>

#include "platform/clock.h"

class QLabel;

namespace vg {

class ForceDataContainer;
class IsometricTrialSource;

// The running time of the current isometric trial in the recording rows: it starts from the
// trial's age in sample time when the analysis reports a trial still going on, counts on in
// steps of 0.1 s of wall-clock time, and shows the trial's length from its onset once it ends.
// Reset to 0.0 s when the results empty (a new recording).
class IsometricTrialTimer : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds tick{100};
    static constexpr QRgb activeColor = 0xFFF5F5F5;
    static constexpr QRgb idleColor = 0x8AFFFFFF;
    static constexpr int textPixels = 24;

    IsometricTrialTimer(IsometricTrialSource& source, ForceDataContainer& container, Clock& clock,
                        QWidget* parent = nullptr);
    ~IsometricTrialTimer() override;

    std::chrono::milliseconds elapsed() const { return elapsed_; }
    bool isRunning() const { return running_; }
    bool isTrialActive() const;
    // "2.3 s": whole milliseconds / 1000 with one decimal.
    static QString formatDuration(std::chrono::milliseconds duration);
    QString text() const;

  private:
    void calcTimerState();
    void startTimer();
    void stopTimer();
    void resetTimer();
    void scheduleTick(std::uint64_t run);
    void rebuild();

    QPointer<IsometricTrialSource> source_;
    ForceDataContainer& container_;
    Clock& clock_;
    QLabel* label_;
    std::chrono::milliseconds elapsed_{0};
    bool running_ = false;
    // Each start begins a new run of ticks; ticks of an older run stop.
    std::uint64_t run_ = 0;
};

}  // namespace vg
