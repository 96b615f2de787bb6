/*
 * Supplies real time through Qt and lets coroutines wait on any clock. A positive sleep awaits a
 * small object that hands the coroutine's handle to callAfter(), and the scheduled action resumes
 * the coroutine from inside that call. The variant with an owner has two possible triggers, the
 * timer and the owner's destruction, which share one waiter so that just the first resumes.
 */
#include "platform/clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <coroutine>
#include <memory>
#include <utility>

namespace vg {

namespace {

class SystemClock final : public Clock {
  public:
    SystemClock() { elapsed_.start(); }

    std::chrono::milliseconds steadyTime() const override {
        // Counts from the clock's construction and is unaffected by changes of the wall clock.
        return std::chrono::milliseconds(elapsed_.elapsed());
    }

    QDateTime now() const override { return QDateTime::currentDateTime(); }

    void callAfter(std::chrono::milliseconds delay, QObject* context,
                   std::function<void()> action) override {
        if (context != nullptr) {
            QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(action));
        } else {
            // Without a context object nothing cancels the action, so whatever it captures must
            // stay valid until it runs.
            QTimer::singleShot(delay, Qt::PreciseTimer, std::move(action));
        }
    }

  private:
    QElapsedTimer elapsed_;
};

// Suspends the awaiting coroutine and resumes it from a call the clock schedules.
struct Wake {
    Clock& clock;
    std::chrono::milliseconds delay;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        clock.callAfter(delay, nullptr, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

// Like Wake, but also resumes the coroutine when the owner is destroyed, whichever comes first.
struct WakeOrRelease {
    Clock& clock;
    std::chrono::milliseconds delay;
    QObject& owner;

    struct Waiter {
        std::coroutine_handle<> handle;
        QMetaObject::Connection onDestroyed;
        bool resumed = false;

        void resume() {
            // Resuming a coroutine twice is undefined behaviour. The flag is set before the handle
            // is resumed, because the resumed code may itself destroy the owner and come back
            // here.
            if (std::exchange(resumed, true))
                return;
            QObject::disconnect(onDestroyed);
            handle.resume();
        }
    };

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        // Shared by both callbacks, so it stays alive for whichever runs, however late.
        auto waiter = std::make_shared<Waiter>();
        waiter->handle = handle;
        waiter->onDestroyed =
            QObject::connect(&owner, &QObject::destroyed, [waiter] { waiter->resume(); });
        // With the owner as context the timer call is dropped when the owner dies; the connection
        // above then does the resuming, without which the coroutine would stay suspended.
        clock.callAfter(delay, &owner, [waiter] { waiter->resume(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<> Clock::sleepFor(std::chrono::milliseconds duration, QObject& owner) {
    if (duration <= std::chrono::milliseconds(0)) {
        co_return;
    }
    co_await WakeOrRelease{*this, duration, owner};
}

QCoro::Task<> Clock::sleepFor(std::chrono::milliseconds duration) {
    if (duration <= std::chrono::milliseconds(0)) {
        co_return;
    }
    co_await Wake{*this, duration};
}

Clock& Clock::system() {
    // Created at the first call, which is also where its steady time starts.
    static SystemClock clock;
    return clock;
}

}  // namespace vg
