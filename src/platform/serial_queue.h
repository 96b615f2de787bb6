#pragma once

#include <qcoro/qcorotask.h>
#include <deque>

#include "platform/completion.h"

namespace vg {

// Lets asynchronous operations run one at a time, in the order they asked: `co_await
// queue.acquire()` waits until every earlier holder has called release(). For work whose
// steps must not interleave with another's (writes to one store). UI thread only.
class SerialQueue {
  public:
    QCoro::Task<> acquire() {
        if (!busy_) {
            busy_ = true;
            co_return;
        }
        Completion<bool> turn;
        waiting_.push_back(turn);
        co_await turn;
    }

    // Hands the turn to the next waiter (it resumes at once) or frees the queue.
    void release() {
        if (waiting_.empty()) {
            busy_ = false;
            return;
        }
        Completion<bool> next = waiting_.front();
        waiting_.pop_front();
        next.complete(true);
    }

    // Releases the queue when it goes out of scope (also when the holder's work throws):
    //   co_await queue.acquire(); SerialQueue::Turn turn(queue);
    class Turn {
      public:
        explicit Turn(SerialQueue& queue) : queue_(queue) {}
        ~Turn() { queue_.release(); }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

      private:
        SerialQueue& queue_;
    };

  private:
    bool busy_ = false;
    std::deque<Completion<bool>> waiting_;
};

}  // namespace vg
