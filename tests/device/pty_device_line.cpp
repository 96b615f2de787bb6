/*
 * Puts a pseudo-terminal in place of the serial device node, so that whoever opens the usual path
 * talks to a simulated peer. create() enters a private mount namespace before it binds the slave
 * over the node, since an earlier mount would land in the machine's namespace. pump() carries
 * bytes both ways over master_, while slave_ serves to count waiting input and to read the rate.
 * Set-up failures come back as text; pump() throws.
 */
#include "pty_device_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "modem_ioctl_shim.h"

// The kernel's terminal settings with numeric rates; the C library declares no such type.
struct termios2 {
    // The TCGETS2 ioctl fills this memory directly, so the order, types and 19 control characters
    // must match the kernel's layout.
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed;
    speed_t c_ospeed;
};

namespace vg::test {
namespace {

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

std::string mountNamespace() {
    std::array<char, 64> link{};
    // readlink() adds no terminating zero, so the text is built from the returned length. Equal
    // texts mean the same namespace.
    const ssize_t length = readlink("/proc/self/ns/mnt", link.data(), link.size() - 1);
    return length > 0 ? std::string(link.data(), static_cast<std::size_t>(length)) : std::string();
}

// Leaves the machine's mount namespace for one of this process alone, whose mounts propagate
// nowhere. Returns the reason when that fails; then nothing may be mounted.
std::string enterPrivateMountNamespace() {
    const std::string machine = mountNamespace();
    if (machine.empty())
        return "cannot read this process's mount namespace";
    if (unshare(CLONE_NEWNS) != 0)
        return systemError("cannot make a private mount namespace");
    // A new namespace copies the mounts along with their propagation; while "/" is shared, the
    // later bind would spread back to the machine.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("cannot make the new mount namespace private");
    if (mountNamespace() == machine)
        return "still in the machine's mount namespace";
    return {};
}

std::size_t inputQueued(int fd) {
    int count = 0;
    if (ioctl(fd, TIOCINQ, &count) != 0)
        throw std::runtime_error(systemError("TIOCINQ"));
    return static_cast<std::size_t>(count);
}

void writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The master is non-blocking, so a full line gives EAGAIN. The result of poll() is not
            // needed: the next write() tells whether there is room.
            pollfd writable{fd, POLLOUT, 0};
            poll(&writable, 1, 1000);
        } else {
            throw std::runtime_error(systemError("writing to the pseudo-terminal"));
        }
    }
}

}  // namespace

std::variant<std::unique_ptr<PtyDeviceLine>, std::string> PtyDeviceLine::create() {
    if (geteuid() != 0)
        return std::string("needs root for a private mount namespace and a bind mount");
    struct stat node {};
    if (stat(devicePath, &node) != 0 || !S_ISCHR(node.st_mode))
        return std::string("no serial device node ") + devicePath + " to stand in for";
    if (std::string reason = enterPrivateMountNamespace(); !reason.empty())
        return reason;

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0)
        return systemError("cannot open a pseudo-terminal");
    const char* name = (grantpt(master) == 0 && unlockpt(master) == 0) ? ptsname(master) : nullptr;
    if (name == nullptr) {
        close(master);
        return systemError("cannot unlock the pseudo-terminal");
    }
    // ptsname() returns a static buffer that a later call may overwrite, hence the copy.
    const std::string slavePath = name;
    if (mount(slavePath.c_str(), devicePath, nullptr, MS_BIND, nullptr) != 0) {
        close(master);
        return systemError(std::string("cannot bind the pseudo-terminal over ") + devicePath);
    }
    // Holding the slave open also keeps reads on the master from failing once the application
    // closes its own descriptor.
    const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    struct stat slaveNode {};
    if (slave < 0 || fstat(slave, &slaveNode) != 0) {
        umount2(devicePath, MNT_DETACH);
        close(master);
        return systemError("cannot open the pseudo-terminal's terminal side");
    }
    ModemIoctlShim::emulateFor(slaveNode.st_rdev);
    return std::unique_ptr<PtyDeviceLine>(new PtyDeviceLine(master, slave));
}

PtyDeviceLine::~PtyDeviceLine() {
    ModemIoctlShim::emulateFor(0);
    umount2(devicePath, MNT_DETACH);
    close(slave_);
    // hangUp() may have closed the master already and left -1.
    if (master_ >= 0)
        close(master_);
}

void PtyDeviceLine::pump(SimulatedDevicePeer& peer) {
    if (master_ < 0)
        return;
    std::array<std::uint8_t, 4096> buffer{};
    for (;;) {
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        // With nothing left to read, the non-blocking master returns -1, which ends the loop.
        if (n <= 0)
            break;
        peer.receive(std::span(buffer.data(), static_cast<std::size_t>(n)));
    }

    std::vector<std::uint8_t> output = peer.take(peer.waiting());
    const std::size_t queued = inputQueued(slave_);
    // With a capacity of 100 and 70 bytes queued, 30 pass. With 120 queued the inner min() gives
    // 100, so the room is 0 instead of an unsigned wrap-around. The peer has already handed over
    // the rest, so it is lost, not delayed.
    if (inputCapacity_)
        output.resize(std::min(output.size(), *inputCapacity_ - std::min(*inputCapacity_, queued)));
    if (output.empty())
        return;
    const std::size_t expected = queued + output.size();
    writeAll(master_, output);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The expected count holds only while nobody reads the slave during the wait. The deadline
    // runs on real time, as the test's clock stands apart from the kernel.
    while (inputQueued(slave_) < expected) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the pseudo-terminal did not pass the bytes on");
        sched_yield();
    }
}

void PtyDeviceLine::hangUp() {
    close(master_);
    master_ = -1;
}

unsigned int PtyDeviceLine::outputBaudRate() const {
    // The numeric rate: rates without a Bxxx constant of their own read as BOTHER through
    // tcgetattr().
    termios2 settings{};
    if (ioctl(slave_, TCGETS2, &settings) != 0)
        return 0;
    return settings.c_ospeed;
}

}  // namespace vg::test
