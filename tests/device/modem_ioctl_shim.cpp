// The test executable's own ioctl() takes precedence over the C library's for every library
// it loads, the system serial library included. (A preloaded shim would have to come before
// AddressSanitizer's runtime, which must itself be first.)
#include "modem_ioctl_shim.h"

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstring>

namespace vg::test {
namespace {

std::atomic<dev_t> emulatedDevice{0};
std::atomic<int> modemBits{0};

bool isEmulated(int fd) {
    const dev_t device = emulatedDevice.load();
    if (device == 0)
        return false;
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == device;
}

// Returns true when the request was answered here.
bool answer(unsigned long request, void* arg, int& result) {
    result = 0;
    switch (request) {
        case TIOCMGET:
            *static_cast<int*>(arg) = modemBits.load();
            return true;
        case TIOCMSET:
            modemBits.store(*static_cast<const int*>(arg));
            return true;
        case TIOCMBIS:
            modemBits.fetch_or(*static_cast<const int*>(arg));
            return true;
        case TIOCMBIC:
            modemBits.fetch_and(~*static_cast<const int*>(arg));
            return true;
        case TIOCGSERIAL: {
            auto* serial = static_cast<serial_struct*>(arg);
            std::memset(serial, 0, sizeof *serial);
            serial->type = PORT_16550A;
            serial->baud_base = 1'000'000;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

void ModemIoctlShim::emulateFor(dev_t device) {
    modemBits.store(0);
    emulatedDevice.store(device);
}

int ModemIoctlShim::modemLines() {
    return modemBits.load();
}

}  // namespace vg::test

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    int result = 0;
    if (vg::test::isEmulated(fd) && vg::test::answer(request, arg, result))
        return result;
    return static_cast<int>(syscall(SYS_ioctl, fd, request, arg));
}
