#include "platform/clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace vg {

namespace {

class SystemClock : public Clock {
  public:
    SystemClock() { elapsed_.start(); }

    std::chrono::milliseconds now() const override {
        return std::chrono::milliseconds(elapsed_.elapsed());
    }

    void callAfter(std::chrono::milliseconds delay, QObject* context,
                   std::function<void()> action) override {
        QTimer::singleShot(delay, context, std::move(action));
    }

  private:
    QElapsedTimer elapsed_;
};

}  // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

}  // namespace vg
