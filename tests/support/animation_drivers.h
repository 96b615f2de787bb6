#pragma once

#include <QAnimationDriver>
#include <QBasicTimer>
#include <QTimerEvent>

namespace vg::test {

// Drives every Qt animation of the thread (property animations, the charts' series
// animations) by hand while it lives: time stands still until advanceBy.
class SteppedAnimations : public QAnimationDriver {
  public:
    SteppedAnimations() { install(); }
    ~SteppedAnimations() override { uninstall(); }
    SteppedAnimations(const SteppedAnimations&) = delete;
    SteppedAnimations& operator=(const SteppedAnimations&) = delete;

    void advanceBy(qint64 milliseconds) {
        elapsed_ += milliseconds;
        advance();
    }
    qint64 elapsed() const override { return elapsed_; }

  private:
    qint64 elapsed_ = 0;
};

// Makes every Qt animation of the thread jump to its end at the next turn of the event loop
// while it lives, so that pictures show views at rest, whatever the machine's speed.
class FinishedAnimations : public QAnimationDriver {
  public:
    FinishedAnimations() { install(); }
    ~FinishedAnimations() override { uninstall(); }
    FinishedAnimations(const FinishedAnimations&) = delete;
    FinishedAnimations& operator=(const FinishedAnimations&) = delete;

    qint64 elapsed() const override { return elapsed_; }

  protected:
    void start() override {
        QAnimationDriver::start();
        timer_.start(0, this);
        // At once as well: a picture taken before the next turn of the loop shows the end.
        elapsed_ += 3'600'000;
        advance();
    }
    void stop() override {
        timer_.stop();
        QAnimationDriver::stop();
    }
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != timer_.timerId())
            return QAnimationDriver::timerEvent(event);
        elapsed_ += 3'600'000;  // an hour: longer than any animation
        advance();
    }

  private:
    qint64 elapsed_ = 0;
    QBasicTimer timer_;
};

}  // namespace vg::test
