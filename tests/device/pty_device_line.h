#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "support/simulated_device_peer.h"

namespace vg::test {

// A serial line to a simulated device that the system serial library accepts: a
// pseudo-terminal put in the place of an existing serial device node (/dev/ttyS0) by a bind
// mount, in a private mount namespace of this process only. The machine's own namespace
// never sees the mount; it ends with the process.
//
// Needs root (for the namespace and the mount), a single-threaded process (a namespace of its
// own cannot be made by one thread of many) and the device node; and the modem-control shim
// linked into the executable, as the library asks for modem lines that pseudo-terminals lack.
class PtyDeviceLine {
  public:
    static constexpr const char* devicePath = "/dev/ttyS0";

    // The line, or the reason it cannot be set up here (the test skips with it).
    static std::variant<std::unique_ptr<PtyDeviceLine>, std::string> create();
    ~PtyDeviceLine();
    PtyDeviceLine(const PtyDeviceLine&) = delete;
    PtyDeviceLine& operator=(const PtyDeviceLine&) = delete;

    // Moves the bytes the application wrote to the device, and the device's due output onto
    // the line, then waits until the application's side can read it (the kernel hands bytes
    // over asynchronously; the test's clock must not run ahead of them).
    void pump(SimulatedDevicePeer& peer);
    // Output of the device that would take the application's waiting input beyond `bytes`
    // is dropped, as a real serial line drops what its full buffer cannot take (the
    // pseudo-terminal would stall instead). None: every byte is passed on (the default).
    void setInputCapacity(std::optional<std::size_t> bytes) { inputCapacity_ = bytes; }
    // The device end goes away, as when the cable is pulled.
    void hangUp();
    // The output baud rate the application set on the line.
    unsigned int outputBaudRate() const;

  private:
    PtyDeviceLine(int master, int slave) : master_(master), slave_(slave) {}

    int master_;
    int slave_;  // our own descriptor of the application's side, to watch its input
    std::optional<std::size_t> inputCapacity_;
};

}  // namespace vg::test
