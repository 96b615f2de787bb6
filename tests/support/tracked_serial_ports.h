#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "device/serial_port_enumerator.h"

namespace vg::test {

// A system's serial ports in front of another list (simulated or real) that keeps an eye on
// the ports it hands out: the size asked for by every read, and which of them are open, so
// that tests see what code under test left open.
class TrackedSerialPorts final : public SerialPortEnumerator {
  public:
    explicit TrackedSerialPorts(const SerialPortEnumerator& inner) : inner_(inner) {}

    std::vector<SerialPortInfo> listPorts() const override { return inner_.listPorts(); }
    bool listsFromMemory() const override { return inner_.listsFromMemory(); }
    std::unique_ptr<SerialPort> portByName(const std::string& name) const override;

    // The counts of the reads made through every port handed out, in order.
    const std::vector<std::size_t>& reads() const { return *reads_; }
    // Ports of this name handed out so far, and those of them open now.
    int handedOut(const std::string& name) const;
    int openNow(const std::string& name) const;
    // The next `count` looks at the waiting input, through any port handed out, fail with a
    // passing fault, as on a line disturbed for a moment.
    void failNextReads(int count) { *readFaults_ = count; }

  private:
    struct Handle {
        std::string name;
        bool open = false;
    };

    const SerialPortEnumerator& inner_;
    std::shared_ptr<std::vector<std::size_t>> reads_ = std::make_shared<std::vector<std::size_t>>();
    std::shared_ptr<int> readFaults_ = std::make_shared<int>(0);
    mutable std::vector<std::shared_ptr<Handle>> handles_;
};

}  // namespace vg::test
