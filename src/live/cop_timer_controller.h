#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "platform/periodic_timer.h"

namespace vg {

// The countdown of a balance test: whole seconds left, counted down once a second on the
// injectable clock. On the first tick that finds no second left it stops and calls the
// expiry callback, so a test of N seconds shows N … 0 and expires N + 1 seconds after its
// start.
class CopTimerController : public QObject {
    Q_OBJECT

  public:
    CopTimerController(Clock& clock, std::function<void()> onExpired, QObject* parent = nullptr);

    // Restarts the countdown from `seconds`.
    void startTimer(int seconds);
    void stopTimer();
    bool isRunning() const { return timer_.isActive(); }

    int remainingSeconds() const { return remainingSeconds_; }
    // "15" below a minute, "1:05" from a minute on.
    QString timeRemainingString() const;
    static QString formatRemaining(int seconds);

  signals:
    void changed();

  private:
    void tick();

    PeriodicTimer timer_;
    std::function<void()> onExpired_;
    int remainingSeconds_ = 0;
};

}  // namespace vg
