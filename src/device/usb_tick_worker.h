#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QThread;

namespace vg {

// The worker of a USB poll loop: a thread whose only job is to send a tick every period. It
// never touches the serial port; the poll loop reads and parses on the UI thread when a tick
// arrives. Tests replace it with ticks of their own through a UsbTickWorkerFactory.
class UsbTickWorker {
  public:
    // Called on the worker's thread for every tick; it must only post a message.
    using SendTick = std::function<void()>;

    virtual ~UsbTickWorker() = default;

    // Starts sending ticks; called once per worker.
    virtual void start(std::chrono::milliseconds period, SendTick sendTick) = 0;
    // Ends the worker at once. No tick is sent once it returns; harmless when not running.
    virtual void stop() = 0;

  protected:
    UsbTickWorker() = default;
    UsbTickWorker(const UsbTickWorker&) = delete;
    UsbTickWorker& operator=(const UsbTickWorker&) = delete;
};

// Makes a fresh worker for every start of a poll loop.
using UsbTickWorkerFactory = std::function<std::unique_ptr<UsbTickWorker>()>;

// The worker of the application: a QThread with a periodic timer.
class ThreadTickWorker final : public UsbTickWorker {
  public:
    ThreadTickWorker() = default;
    // Stops the thread.
    ~ThreadTickWorker() override;

    void start(std::chrono::milliseconds period, SendTick sendTick) override;
    void stop() override;

    static UsbTickWorkerFactory factory();

  private:
    std::unique_ptr<QThread> thread_;
};

}  // namespace vg
