#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "device/usb_tick_worker.h"

namespace vg::test {

// Poll-loop ticks sent by the test instead of a worker thread, so that tests step the poll
// loop together with a manual clock. Every worker made by factory() sends the ticks of tick()
// while it runs, through the same message it would send from its thread.
class ManualTicks {
  public:
    ManualTicks();

    UsbTickWorkerFactory factory() const;
    // One tick from every running worker (queued: delivered by the event loop).
    void tick() const;
    // Workers started and not yet stopped.
    std::size_t running() const;
    // Workers started so far.
    std::size_t started() const;

  private:
    struct Hub {
        std::vector<const UsbTickWorker::SendTick*> running;
        std::size_t started = 0;
    };
    std::shared_ptr<Hub> hub_;
};

}  // namespace vg::test
