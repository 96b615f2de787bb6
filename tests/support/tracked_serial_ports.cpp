/*
 * Wraps each port taken from the inner list in a TrackedPort that forwards its calls and notes
 * what tests ask about. All ports handed out share one list of read sizes and one fault counter,
 * while each has its own Handle with its name and open flag. The per-name counts scan those
 * handles, so they need no access to the ports themselves.
 */
#include "support/tracked_serial_ports.h"

#include <algorithm>

namespace vg::test {
namespace {

// Passes everything on and notes reads and the open state; fails the looks at the waiting
// input that the list asks it to.
class TrackedPort final : public SerialPort {
  public:
    TrackedPort(std::unique_ptr<SerialPort> inner, std::shared_ptr<std::vector<std::size_t>> reads,
                std::shared_ptr<bool> open, std::shared_ptr<int> readFaults)
        : inner_(std::move(inner)),
          reads_(std::move(reads)),
          open_(std::move(open)),
          readFaults_(std::move(readFaults)) {}
    // A port destroyed without close() no longer counts as open.
    ~TrackedPort() override { *open_ = false; }

    const std::string& name() const override { return inner_->name(); }
    bool isOpen() const override { return inner_->isOpen(); }
    void open() override {
        // The flag changes only after the inner call returns, so an open that throws is not noted
        // as open.
        inner_->open();
        *open_ = true;
    }
    void close() override {
        inner_->close();
        *open_ = false;
    }
    void configure(const SerialPortConfig& config) override { inner_->configure(config); }
    std::size_t blockingWrite(std::span<const std::uint8_t> bytes,
                              std::chrono::milliseconds timeout) override {
        return inner_->blockingWrite(bytes, timeout);
    }
    std::size_t nonblockingWrite(std::span<const std::uint8_t> bytes) override {
        return inner_->nonblockingWrite(bytes);
    }
    std::vector<std::uint8_t> blockingRead(std::size_t count,
                                           std::chrono::milliseconds timeout) override {
        // Noted before the read, so a read that throws or returns fewer bytes is still listed with
        // the size asked for.
        reads_->push_back(count);
        return inner_->blockingRead(count, timeout);
    }
    std::vector<std::uint8_t> nonblockingRead(std::size_t maxCount) override {
        reads_->push_back(maxCount);
        return inner_->nonblockingRead(maxCount);
    }
    std::size_t inputWaiting() override {
        // The counter is shared by all ports and drops before the throw: after failNextReads(2)
        // two looks fail, on one port or on two, and the third reaches the inner port.
        if (*readFaults_ > 0) {
            --*readFaults_;
            throw SerialPortError(SerialPortError::Kind::other,
                                  "Reading from " + name() +
                                      " failed: Resource temporarily unavailable (error code 11)",
                                  11);
        }
        return inner_->inputWaiting();
    }

  private:
    std::unique_ptr<SerialPort> inner_;
    std::shared_ptr<std::vector<std::size_t>> reads_;
    std::shared_ptr<bool> open_;
    std::shared_ptr<int> readFaults_;
};

}  // namespace

std::unique_ptr<SerialPort> TrackedSerialPorts::portByName(const std::string& name) const {
    // Asked first, so a lookup that throws leaves no handle behind and is not counted as handed
    // out.
    std::unique_ptr<SerialPort> inner = inner_.portByName(name);
    auto handle = std::make_shared<Handle>(Handle{name, false});
    handles_.push_back(handle);
    // The port shares only the flag: it may outlive this list.
    std::shared_ptr<bool> open(handle, &handle->open);
    return std::make_unique<TrackedPort>(std::move(inner), reads_, std::move(open), readFaults_);
}

// Handles are never removed, so ports already destroyed still count: with two handed out and one
// destroyed, this gives 2 and openNow() at most 1.
int TrackedSerialPorts::handedOut(const std::string& name) const {
    return static_cast<int>(
        std::ranges::count_if(handles_, [&name](const auto& h) { return h->name == name; }));
}

int TrackedSerialPorts::openNow(const std::string& name) const {
    return static_cast<int>(std::ranges::count_if(
        handles_, [&name](const auto& h) { return h->name == name && h->open; }));
}

}  // namespace vg::test
