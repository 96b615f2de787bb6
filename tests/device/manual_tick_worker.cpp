/*
 * Each started worker lists the address of its own send function in a hub shared with ManualTicks,
 * and tick() calls the listed functions.
 */
#include "manual_tick_worker.h"

#include <algorithm>

namespace vg::test {
namespace {

template <typename Hub>
class ManualTickWorker final : public UsbTickWorker {
  public:
    explicit ManualTickWorker(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {}
    ~ManualTickWorker() override { stop(); }

    void start(std::chrono::milliseconds, SendTick sendTick) override {
        // Without this, a second start() would list the worker twice and double its ticks.
        stop();
        sendTick_ = std::move(sendTick);
        hub_->running.push_back(&sendTick_);
        ++hub_->started;
    }
    void stop() override { std::erase(hub_->running, &sendTick_); }

  private:
    // Shared ownership keeps the hub alive for the stop() in the destructor, even when the worker
    // outlives ManualTicks.
    std::shared_ptr<Hub> hub_;
    SendTick sendTick_;
};

}  // namespace

ManualTicks::ManualTicks() : hub_(std::make_shared<Hub>()) {}

UsbTickWorkerFactory ManualTicks::factory() const {
    return [hub = hub_]() -> std::unique_ptr<UsbTickWorker> {
        return std::make_unique<ManualTickWorker<Hub>>(hub);
    };
}

void ManualTicks::tick() const {
    const auto running = hub_->running;
    for (const UsbTickWorker::SendTick* send : running)
        (*send)();
}

std::size_t ManualTicks::running() const {
    return hub_->running.size();
}

std::size_t ManualTicks::started() const {
    return hub_->started;
}

}  // namespace vg::test
